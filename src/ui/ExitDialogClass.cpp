#include "ui/ExitDialogClass.h"

ExitDialogClass* ExitDialogClass::create() {
    auto* d = new ExitDialogClass();
    d->autorelease();
    return d;
}
