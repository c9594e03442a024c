#pragma once

#include <QString>

#include <functional>
#include <vector>

class QListWidget;
class QObject;

// The key info list "device_setkeyinfo_list": one row per key, its name and
// what it does, both language keys shown through the hidden label
// "text_test". Rows are made as needed and kept.
class KeyInfoList {
public:
    struct Row {
        QString nameKey;
        QString functionKey;
    };
    static constexpr int kRowHeight = 25;
    static constexpr int kNameWidth = 200;
    static constexpr int kFunctionWidth = 180;

    // Fills list with rows; textRoot holds "text_test".
    static void Fill(QListWidget* list, QObject* textRoot, const std::vector<Row>& rows);
};
