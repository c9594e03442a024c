#pragma once

#include "controls/ListRowUI.h"

// A row of the cloud share list: the list row's activation ("itemactivate"),
// context menu ("menu" with the pointer position) and hot frame.
class CCloudShareListItemUI : public CListRowUI {
    Q_OBJECT
public:
    static constexpr char kClassName[] = "CloudShareListItemUI";

    explicit CCloudShareListItemUI(QWidget* parent = nullptr);
};
