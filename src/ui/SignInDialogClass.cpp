#include "ui/SignInDialogClass.h"

SignInDialogClass* SignInDialogClass::create() {
    auto* d = new SignInDialogClass();
    d->autorelease();
    return d;
}
