#include "download/DownLoadLayerClass.h"

DownLoadLayerClass* DownLoadLayerClass::create() {
    auto* l = new DownLoadLayerClass();
    l->autorelease();
    return l;
}
