/*
 * Adds no behaviour of its own to the list row it derives from.
 */
#include "controls/CloudShareListItemUI.h"

CCloudShareListItemUI::CCloudShareListItemUI(QWidget* parent)
    : CListRowUI(parent)
{
}
