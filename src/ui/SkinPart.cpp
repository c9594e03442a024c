#include "ui/SkinPart.h"

#include "ui/ResourceText.h"
#include "ui/SkinContext.h"

#include <QAccessible>
#include <QLabel>
#include <QLayout>
#include <QStackedWidget>
#include <QVariant>

namespace {

// The name and the skin's own properties the layout gave the stand-in.
void TakeProperties(const QWidget& standIn, QWidget& root)
{
    root.setObjectName(standIn.objectName());
    for (const QByteArray& name : standIn.dynamicPropertyNames())
        if (!name.startsWith("_q_"))
            root.setProperty(name.constData(), standIn.property(name.constData()));
}

// Puts root where standIn is: a page of a stack, an item of a layout, or a
// child placed by hand.
void TakePlace(QWidget& standIn, QWidget& root)
{
    QWidget* parent = standIn.parentWidget();
    if (auto* stack = qobject_cast<QStackedWidget*>(parent)) {
        const int index = stack->indexOf(&standIn);
        if (index >= 0) {
            const bool current = stack->currentWidget() == &standIn;
            stack->insertWidget(index, &root);
            if (current)
                stack->setCurrentWidget(&root);
            stack->removeWidget(&standIn);
            return;
        }
    }
    if (parent && parent->layout()) {
        root.setHidden(standIn.isHidden());
        if (QLayoutItem* old = parent->layout()->replaceWidget(&standIn, &root, Qt::FindChildrenRecursively)) {
            delete old;
            return;
        }
    }
    root.setGeometry(standIn.geometry());
    root.setHidden(standIn.isHidden());
}

// Qt's builder looks a label's buddy up by name in the whole window, where
// another page may have a field of that name: the part's own field is meant.
void KeepBuddiesInside(QWidget& root)
{
    for (QLabel* label : root.findChildren<QLabel*>()) {
        QWidget* buddy = label->buddy();
        if (!buddy || root.isAncestorOf(buddy))
            continue;
        if (auto* own = root.findChild<QWidget*>(buddy->objectName()))
            label->setBuddy(own);
    }
}

} // namespace

QWidget* SkinPart::JoinPanel(SkinContext& skin) const
{
    if (!panel)
        return nullptr;
    for (const QPointer<QWidget>& button : held) {
        if (!button)
            continue;
        // A button the layout hid stays hidden; the others show, as they would have.
        const bool hidden = button->testAttribute(Qt::WA_WState_ExplicitShowHide) && button->isHidden();
        button->setParent(panel);
        ResourceText::Retranslate(button, skin.Texts());
        if (!hidden)
            button->show();
        QAccessibleEvent created(button.data(), QAccessible::ObjectCreated);
        QAccessible::updateAccessibility(&created);
    }
    return panel;
}

QWidget* SkinPart::Build(SkinContext& skin) const
{
    if (!held.empty())
        return JoinPanel(skin);
    if (!standIn)
        return nullptr;
    QWidget* root = skin.LoadLayout(layoutFile, standIn->parentWidget());
    if (!root)
        return nullptr;
    TakeProperties(*standIn, *root);
    KeepBuddiesInside(*root);
    ResourceText::Retranslate(root, skin.Texts());
    TakePlace(*standIn, *root);
    delete standIn.data();
    // A screen reader that has read the window learns of the new widgets.
    QAccessibleEvent created(root, QAccessible::ObjectCreated);
    QAccessible::updateAccessibility(&created);
    return root;
}
