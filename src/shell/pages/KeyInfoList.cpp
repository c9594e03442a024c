/*
 * Fills the key info list with one row per key and keeps the keys' buttons named for screen
 * readers. Fill trims surplus rows, translates each row's two language keys through "text_test"
 * and updates every button. It then shows only as many rows as maxNewRows allows beyond those the
 * list already has, so a long list can grow over several calls. ShowRow makes a row's widget, two
 * fixed-width labels, when the row is new, then sets its texts.
 */
#include "shell/pages/KeyInfoList.h"

#include "ui/ControlFinder.h"
#include "ui/ResourceText.h"
#include "ui/SkinContext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>

#include <algorithm>

namespace {

QLabel* MakeLabel(QWidget* parent, int width, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFixedWidth(width);
    return label;
}

// The rows' colours, once on the list: a style sheet of each label's own
// costs its parsing and a style per label.
void StyleRows(QListWidget* list)
{
    static const QString kRows = QStringLiteral(
        "QLabel#keyinfo_name { color: #FFFFFF; } QLabel#keyinfo_function { color: #0099FF; }");
    // The check makes repeated calls append the rule text only once.
    if (!list->styleSheet().contains(kRows))
        list->setStyleSheet(list->styleSheet() + kRows);
}

} // namespace

bool KeyInfoList::Fill(QListWidget* list, QObject* textRoot, const std::vector<Row>& rows, int maxNewRows)
{
    const LanguageTextTable& texts = SkinContext::Instance().Texts();
    if (list) {
        // Surplus rows are removed from the end, and each taken item is deleted.
        while (list->count() > static_cast<int>(rows.size()))
            delete list->takeItem(list->count() - 1);
    }
    // Looked up once: a search of the whole window per text costs more than the rows.
    QObject* textTest = FindControl(textRoot, QString::fromLatin1(ResourceText::kTextTestName));
    // When "text_test" is not found, textRoot itself is used for the lookups.
    QObject* textFrom = textTest ? textTest : textRoot;
    const size_t made = list ? static_cast<size_t>(list->count()) : 0;
    // A negative maxNewRows counts as 0. For example, 60 rows, 24 existing and maxNewRows 24 give
    // shown = min(60, 48) = 48 and a false result; the next call gives min(60, 72) = 60 and true.
    const size_t shown = list ? std::min(rows.size(), made + static_cast<size_t>(std::max(maxNewRows, 0))) : 0;
    // Buttons are updated for every row, including rows not yet shown.
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString nameText = ResourceText::TranslateViaTextTest(textFrom, rows[i].nameKey, texts);
        const QString text = ResourceText::TranslateViaTextTest(textFrom, rows[i].functionKey, texts);
        // Unchanged names are not set again: each set tells the accessibility bus.
        if (QWidget* button = rows[i].button) {
            if (button->accessibleName() != nameText)
                button->setAccessibleName(nameText);
            if (button->accessibleDescription() != text)
                button->setAccessibleDescription(text);
        }
        // Rows below shown are visited in order, so each new row's index equals the list's count
        // at that moment.
        if (i < shown)
            ShowRow(list, static_cast<int>(i), nameText, text);
    }
    // With no list, nothing is shown and the result is true.
    return !list || shown == rows.size();
}

void KeyInfoList::ShowRow(QListWidget* list, int index, const QString& nameText, const QString& functionText)
{
    // A new row is always appended at the end, which matches the index Fill passes.
    if (index >= list->count()) {
        StyleRows(list);
        auto* item = new QListWidgetItem(list);
        // Each row is 380 by 25 pixels, name and function widths together.
        item->setSizeHint(QSize(kNameWidth + kFunctionWidth, kRowHeight));
        auto* row = new QWidget(list);
        auto* box = new QHBoxLayout(row);
        box->setContentsMargins(4, 0, 4, 0);
        box->addWidget(MakeLabel(row, kNameWidth, QStringLiteral("keyinfo_name")));
        box->addWidget(MakeLabel(row, kFunctionWidth, QStringLiteral("keyinfo_function")));
        box->addStretch(1);
        list->setItemWidget(item, row);
    }
    // The labels are found by the object names given when the row was made.
    QWidget* row = list->itemWidget(list->item(index));
    row->findChild<QLabel*>(QStringLiteral("keyinfo_name"))->setText(nameText);
    auto* function = row->findChild<QLabel*>(QStringLiteral("keyinfo_function"));
    function->setToolTip(functionText);
    // The function text is elided to 180 pixels, and its full wording stays in the tooltip.
    function->setText(function->fontMetrics().elidedText(functionText, Qt::ElideRight, kFunctionWidth));
    // A screen reader hears the row as "name: function".
    list->item(index)->setData(Qt::AccessibleTextRole, nameText + QStringLiteral(": ") + functionText);
}
