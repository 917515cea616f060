#include "ui/showSongDownload_fuc.h"

#include <cstdio>

#include "download/DownLoadLayerClass.h"
#include "ui/HomeSceneClass.h"

DownLoadLayerClass* showSongDownload_fuc(eng::Node* parent, int id) {
    if (parent == nullptr) return nullptr;
    char file[32];
    std::snprintf(file, sizeof file, "%d.mp3", id);
    DownLoadLayerClass* download = DownLoadLayerClass::create();
    download->setSongStr(file);
    download->setSongID(id);
    // The song row and the play button stopped the home music for the song; closing the screen
    // without it brings the music back.
    if (auto* home = dynamic_cast<HomeSceneClass*>(parent)) {
        download->setCloseCallback_fuc([home](DownLoadLayerClass*) { home->resumeHomeMusic_fuc(); });
    }
    parent->addChild(download, 10000);
    return download;
}
