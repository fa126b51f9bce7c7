#pragma once

#include "platform/catalogue/MessageCatalogue.h"

#include <QList>

namespace zrx::idmenu {

// The message texts installed with the programs of the family: every message ID they look up in
// the catalogue, in Traditional Chinese.
QList<catalogue::CatalogueEntry> standardMessages();

} // namespace zrx::idmenu
