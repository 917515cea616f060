/*
 * Creates autoreleased cells; whoever keeps one must retain it.
 */
#include "render/TableViewCell.h"

namespace eng {

TableViewCell* TableViewCell::create() {
    auto* c = new TableViewCell();
    c->autorelease();
    return c;
}

}  // namespace eng
