#include "app/SplitButton.h"

#include <QAccessibleWidget>
#include <QMenu>
#include <QToolButton>

namespace velmor::app {

namespace {

class SplitButtonAccessible : public QAccessibleWidget {
  public:
    explicit SplitButtonAccessible(QToolButton* button)
        : QAccessibleWidget(button, QAccessible::ButtonMenu) {}

    QString text(QAccessible::Text kind) const override {
        QString text = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && text.isEmpty()) {
            text = Button()->text();
            text.remove(QLatin1Char('&'));
        }
        return text;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.hasPopup = true;
        return state;
    }

    QStringList actionNames() const override {
        if (!Button()->isEnabled()) {
            return {};
        }
        return {pressAction(), showMenuAction()};
    }

    void doAction(const QString& action) override {
        if (!Button()->isEnabled()) {
            return;
        }
        if (action == pressAction()) {
            Button()->animateClick();
        } else if (action == showMenuAction()) {
            // The menu runs its own event loop: not inside the assistive tool's call.
            QMetaObject::invokeMethod(Button(), &QToolButton::showMenu, Qt::QueuedConnection);
        }
    }

    QStringList keyBindingsForAction(const QString& /*action*/) const override { return {}; }

  private:
    QToolButton* Button() const { return static_cast<QToolButton*>(widget()); }
};

QAccessibleInterface* SplitButtonFactory(const QString& /*className*/, QObject* object) {
    auto* button = qobject_cast<QToolButton*>(object);
    if (button != nullptr && button->popupMode() == QToolButton::MenuButtonPopup) {
        return new SplitButtonAccessible(button);
    }
    return nullptr;
}

}  // namespace

void SetSplitMenu(QToolButton* button, QMenu* menu) {
    static const bool installed = [] {
        QAccessible::installFactory(SplitButtonFactory);
        return true;
    }();
    (void)installed;
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    // Qt may have made the button's interface already, as a plain tool button's, while the
    // button was being built; the next one asked for is this kind.
    QAccessible::deleteAccessibleInterface(
        QAccessible::uniqueId(QAccessible::queryAccessibleInterface(button)));
}

}  // namespace velmor::app
