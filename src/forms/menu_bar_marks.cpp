#include "menu_bar_marks.h"

#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace zr::gui {

namespace {

class ChosenTitleStyle final : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        // The bar has the keyboard only while it is worked by keys; a title under the mouse is chosen too,
        // and stays as the style draws it.
        const auto* title = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element == CE_MenuBarItem && title && widget && widget->hasFocus() && (title->state & State_Selected)) {
            QStyleOptionMenuItem chosen = *title;
            chosen.state |= State_Sunken;
            QProxyStyle::drawControl(element, &chosen, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

}  // namespace

void MarkChosenMenuTitle(QMenuBar* bar) {
    auto* style = new ChosenTitleStyle;
    style->setParent(bar);
    bar->setStyle(style);
}

}  // namespace zr::gui
