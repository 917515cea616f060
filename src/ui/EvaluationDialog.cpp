#include "ui/EvaluationDialog.h"

EvaluationDialog* EvaluationDialog::create() {
    auto* d = new EvaluationDialog();
    d->autorelease();
    return d;
}
