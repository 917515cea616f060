// Particle definitions, armatures and the language sheets, read by the engine's own loaders with
// the game's decode hook installed, as the game reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContentWorld.h"
#include "app/DataDecodeFun.h"
#include "core/AutoreleasePool.h"
#include "render/ArmatureData.h"
#include "render/ArmatureDataManager.h"
#include "render/ParticleSystemQuad.h"
#include "render/PlistParser.h"
#include "render/SpriteFrame.h"
#include "render/SpriteFrameCache.h"
#include "render/Texture2D.h"
#include "render/TextureCache.h"
#include "services/FileUtils.h"

using namespace content_test;

namespace {
// Installs the decode hook for each test and afterwards empties the shared caches the loaders
// fill, so every test has to read its files anew.
class EffectFiles : public ::testing::Test {
protected:
    // Has to come before the first load, because scrambled content can only be parsed after
    // passing through the hook.
    void SetUp() override { tuk_installDataDecode_fuc(TREVALON_SCRAMBLE_KEY); }
    // The caches are singletons that outlive a test. An entry left behind could satisfy a later
    // look-up without its file being read.
    void TearDown() override {
        eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
        eng::ArmatureDataManager::getInstance()->clear();
        eng::TextureCache::getInstance()->removeAllTextures();
        // An empty function takes the hook out, so tests outside this fixture read file bytes
        // unchanged.
        eng::FileUtils::getInstance()->setDataDecodeFun({});
        // Last, so objects the tests created and never released are freed while the world still
        // exists.
        eng::AutoreleasePool::drain();
    }
    // As a member it is built before SetUp and destroyed after TearDown, so the engine is up
    // during both.
    StagedWorld world_;
};
}  // namespace

// Reads each definition twice: once as a plain dictionary to check its fields, then through the
// particle system, which also has to find the texture.
TEST_F(EffectFiles, EveryParticleDefinitionEmitsWithItsTexture) {
    const char* const plists[] = {"gameSc/tx/1_tx_bai.plist", "gameSc/tx/1_tx_bai_lianxu.plist", "gameSc/tx/1_tx__lianxu.plist",
                                  "gameSc/tx/tx_ck_1/tx_ck_5.plist", "sorvak/plist/js_tx_1.plist", "sorvak/plist/listen_note.plist",
                                  "sorvak/plist/niudan_guang.plist", "sorvak/plist/zjm_guang2.plist",
                                  "zhUi/jl_jinbi_texture.plist", "zhUi/jl_xx_texture.plist"};
    for (const char* p : plists) {
        SCOPED_TRACE(p);
        const eng::ValueMap dict = eng::PlistParser::dictionaryFromFile(p);
        // Fatal, because at() below throws on a missing key.
        ASSERT_FALSE(dict.empty());
        EXPECT_EQ(dict.at("emitterType").asInt(), 0) << "gravity mode";
        auto* ps = eng::ParticleSystemQuad::create(p);
        ASSERT_NE(ps, nullptr);
        EXPECT_GT(ps->getTotalParticles(), 0);
        EXPECT_NE(ps->getTexture(), nullptr) << "texture " << dict.at("textureFileName").asString();
    }
}

// The movements the game plays by name; a missing one makes the game remove the armature.
TEST_F(EffectFiles, EveryArmatureHasTheMovementsTheGamePlays) {
    // The armature is looked up by its own name and not by its path, and movement names follow no
    // pattern: "aniu" plays "anniu2_idle" while "kaisuo" plays "kaisuo". All three are therefore
    // spelled out.
    struct Case {
        const char* file;
        const char* armature;
        std::vector<std::string> movements;
    };
    const Case cases[] = {
        {"animation/perfect.ExportJson", "perfect", {"idle", "idle2"}},
        {"animation/fa_gameover.ExportJson", "fa_gameover", {"idle"}},
        {"animation/kaisuo.ExportJson", "kaisuo", {"kaisuo"}},
        {"sorvak/plist/anniu_big.ExportJson", "anniu_big", {"anniu_big_idle"}},
        {"sorvak/lihe/aniu.ExportJson", "aniu", {"anniu2_idle"}},
        {"sorvak/lihe/lihe_ad.ExportJson", "lihe_ad", {"lihe_ad"}},
        {"zhUi/mzq_jl.ExportJson", "mzq_jl", {"mzq_idle"}},
    };
    auto* mgr = eng::ArmatureDataManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Registers the file's armatures with the manager; the look-up by name on the next line
        // depends on it.
        ASSERT_TRUE(mgr->addArmatureFileInfo(c.file));
        const eng::ArmatureData* a = mgr->getArmatureData(c.armature);
        ASSERT_NE(a, nullptr);
        for (const auto& m : c.movements) EXPECT_NE(a->findMovement(m), nullptr) << m;
        // An armature can have all its movements and still draw incompletely when a bone's picture
        // is missing, so each picture is loaded too. The message names the bone and the file.
        for (const auto& bone : a->bones)
            EXPECT_NE(eng::TextureCache::getInstance()->addImage(bone.picture), nullptr) << bone.name << ": " << bone.picture;
    }
}

// Each language's sheet holds every picture with words, at the size of the plain picture, so a
// frame can stand in for the file wherever the game asks for it by name.
TEST_F(EffectFiles, EveryLanguageSheetHoldsTheWordPictures) {
    const char* const frames[] = {"sorvak/home/mrqd.png", "sorvak/bg/hot.png", "sorvak/home/new.png", "sorvak/bg/miss.png",
                                  "sorvak/bg/fm_comingsoon.png", "sorvak/sgin/qiandao2.png"};
    auto* cache = eng::SpriteFrameCache::getInstance();
    // Six frames in seven sheets make 42 comparisons. The plain file is the same for every
    // language, so a picture must have one size in all sheets.
    for (const char* lang : {"english", "chinese", "spanish", "french", "german", "japanese", "russian"}) {
        SCOPED_TRACE(lang);
        const std::string plist = std::string("language/") + lang + "/multilanguage.plist";
        ASSERT_TRUE(cache->addSpriteFramesWithFile(plist));
        for (const char* f : frames) {
            const eng::SpriteFrame* frame = cache->getSpriteFrameByName(f);
            ASSERT_NE(frame, nullptr) << f;
            const eng::Texture2D* file = eng::TextureCache::getInstance()->addImage(f);
            ASSERT_NE(file, nullptr) << f;
            // The original size is the one before any trimming in the sheet, so a frame packed
            // without its transparent border still matches the file. Whole pixel counts of this
            // size are exact as floats, hence the exact comparison.
            EXPECT_EQ(frame->getOriginalSize().width, float(file->getPixelsWide())) << f;
            EXPECT_EQ(frame->getOriginalSize().height, float(file->getPixelsHigh())) << f;
        }
        // All sheets use the same frame names. Without this removal, a picture missing from the
        // next language would be answered by the frame of the previous one and go unnoticed.
        cache->removeSpriteFramesFromFile(plist);
    }
}
