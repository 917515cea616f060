/*
 * Fills a difficulty row cell by cell: the text is parsed as both an integer and a float, and the
 * column number picks the setter and which of the two it gets. Columns that are skipped keep their
 * defaults.
 */
#include "songs/DifficultyModel.h"

#include "songs/LeadingNumber.h"

DifficultyModel* DifficultyModel::create() {
    auto* model = new DifficultyModel();
    model->autorelease();
    return model;
}

void DifficultyModel::setColumnText_fuc(unsigned column, const char* text) {
    // Only an empty cell keeps the default; a cell such as "x" has no leading number and stores 0.
    if (text == nullptr || text[0] == '\0') {
        return;
    }
    // For "1.9" the integer columns get 1 and the decimal ones 1.9.
    const int i = songs_text::parseLeadingInt(text);
    const float f = songs_text::parseLeadingFloat(text);
    switch (column) {
        case 0:
            setDifficulty(i);
            break;
        case 1:
            setLeftScope(f);
            break;
        case 2:
            setRightScope(f);
            break;
        case 3:
            setIntervalMin(f);
            break;
        case 4:
            setIntervalMax(f);
            break;
        case 5:
            setInterval(f);
            break;
        // Here the maximum comes before the minimum, unlike the other ranges.
        case 6:
            setMoveMax(f);
            break;
        case 7:
            setMoveMin(f);
            break;
        case 8:
            setSpeedTime(f);
            break;
        case 9:
            setMoveNum(i);
            break;
        case 10:
            setBlockScaleMin(f);
            break;
        case 11:
            setBlockScaleMax(f);
            break;
        case 12:
            setScaleNum(i);
            break;
        case 13:
            setIntervalKorKL(f);
            break;
        case 14:
            setIntervalDistance(f);
            break;
        case 15:
            setSpeedUpNum(i);
            break;
        case 16:
            setSpeedUpMin(f);
            break;
        case 17:
            setSpeedUpMax(f);
            break;
        default:
            break;
    }
}
