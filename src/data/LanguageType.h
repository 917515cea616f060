#pragma once
// Language numbers of the game's texts. 0 to 15 follow the engine's own numbering; 16 to 19
// are numbers without texts of their own (they use the English files); 20 to 23 extend the list.

enum LanguageType : int {
    kLanguageEnglish = 0,
    kLanguageChinese = 1,
    kLanguageFrench = 2,
    kLanguageItalian = 3,
    kLanguageGerman = 4,
    kLanguageSpanish = 5,
    kLanguageDutch = 6,
    kLanguageRussian = 7,
    kLanguageKorean = 8,
    kLanguageJapanese = 9,
    kLanguageHungarian = 10,
    kLanguagePortuguese = 11,
    kLanguageArabic = 12,
    kLanguageNorwegian = 13,
    kLanguagePolish = 14,
    kLanguageTurkish = 15,
    kLanguageVietnamese = 20,
    kLanguageChineseTradition = 21,
    kLanguageThai = 22,
    kLanguageIndonesia = 23,
};

/// Number of language slots (0 to 23) that carry a font path.
constexpr int kLanguageSlotCount = 24;
