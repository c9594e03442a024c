#pragma once

#include <QString>

#include <functional>
#include <limits>
#include <vector>

class QListWidget;
class QObject;
class QWidget;

// The key info list "device_setkeyinfo_list": one row per key, its name and
// what it does, both language keys shown through the hidden label
// "text_test". Rows are made as needed and kept. A screen reader hears each
// row, and the key's button on the product picture, as the key's name with
// what it does as the description.
class KeyInfoList {
public:
    struct Row {
        QString nameKey;
        QString functionKey;
        QWidget* button = nullptr; // the key on the product picture, if any
    };
    static constexpr int kRowHeight = 25;
    static constexpr int kNameWidth = 200;
    static constexpr int kFunctionWidth = 180;

    // Fills list (when there is one) with rows and names the rows' buttons;
    // textRoot holds "text_test". Makes at most maxNewRows rows the list lacks
    // (each costs its widgets), the others at a later call; the rows it has
    // and every button are brought up to date. True when the list is whole.
    static bool Fill(QListWidget* list, QObject* textRoot, const std::vector<Row>& rows,
                     int maxNewRows = std::numeric_limits<int>::max());

private:
    static void ShowRow(QListWidget* list, int index, const QString& nameText, const QString& functionText);
};
