/*
 * Puts up the download screen for one song; id 7 asks for "7.mp3", and both values are set before
 * the screen joins parent.
 */
#include "ui/showSongDownload_fuc.h"

#include <cstdio>

#include "download/DownLoadLayerClass.h"

DownLoadLayerClass* showSongDownload_fuc(eng::Node* parent, int id) {
    if (parent == nullptr) return nullptr;
    char file[32];
    std::snprintf(file, sizeof file, "%d.mp3", id);
    DownLoadLayerClass* download = DownLoadLayerClass::create();
    download->setSongStr(file);
    download->setSongID(id);
    parent->addChild(download, 10000);
    return download;
}
