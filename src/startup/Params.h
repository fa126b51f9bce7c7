#pragma once

#include <QString>

namespace zrx {

// Loads the start-up parameters of table xxPARAM into the program-wide values (StoreID,
// InputCustCount, ShowTableTime, SlipRemark, LogoFile, ProdAPP, PrintRptSum, UseNatecCard), each with
// its default when it is missing or empty.
void InitZRX();

// Reads one parameter of table xxPARAM on G().GCNT. True when a row was found and its value is not
// empty; `value` receives the row's value (NULL as "") when a row was found and is left alone
// otherwise. On PostgreSQL the ID is compared in capitals. A failure (no connection, no table) leaves
// one quiet error record tagged "getParamValue" and gives false.
bool getParamValue(const QString& paramId, QString& value);

} // namespace zrx
