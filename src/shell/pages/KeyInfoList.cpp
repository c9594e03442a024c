#include "shell/pages/KeyInfoList.h"

#include "ui/ResourceText.h"
#include "ui/SkinContext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>

namespace {

QLabel* MakeLabel(QWidget* parent, int width, const QString& colour, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFixedWidth(width);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    return label;
}

} // namespace

void KeyInfoList::Fill(QListWidget* list, QObject* textRoot, const std::vector<Row>& rows)
{
    if (!list)
        return;
    const LanguageTextTable& texts = SkinContext::Instance().Texts();
    while (list->count() > static_cast<int>(rows.size()))
        delete list->takeItem(list->count() - 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int index = static_cast<int>(i);
        if (index >= list->count()) {
            auto* item = new QListWidgetItem(list);
            item->setSizeHint(QSize(kNameWidth + kFunctionWidth, kRowHeight));
            auto* row = new QWidget(list);
            auto* box = new QHBoxLayout(row);
            box->setContentsMargins(4, 0, 4, 0);
            box->addWidget(MakeLabel(row, kNameWidth, QStringLiteral("#FFFFFF"), QStringLiteral("keyinfo_name")));
            box->addWidget(MakeLabel(row, kFunctionWidth, QStringLiteral("#0099FF"), QStringLiteral("keyinfo_function")));
            box->addStretch(1);
            list->setItemWidget(item, row);
        }
        QWidget* row = list->itemWidget(list->item(index));
        auto* name = row->findChild<QLabel*>(QStringLiteral("keyinfo_name"));
        auto* function = row->findChild<QLabel*>(QStringLiteral("keyinfo_function"));
        name->setText(ResourceText::TranslateViaTextTest(textRoot, rows[i].nameKey, texts));
        const QString text = ResourceText::TranslateViaTextTest(textRoot, rows[i].functionKey, texts);
        function->setToolTip(text);
        function->setText(function->fontMetrics().elidedText(text, Qt::ElideRight, kFunctionWidth));
    }
}
