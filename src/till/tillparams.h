#pragma once

#include <QString>

namespace till {

// The till parameters of jxc_poscs: devices and weighing bar codes. Empty values read 0 or empty
// text; a database without the row has no display, no drawer and no scale codes.
struct TillParams {
    int pos_qxjk = 0; // cash drawer: 0 none, 1 through the receipt printer, 2 on LPT1
    int pos_jkzl = 0; // the drawer command chosen in the back office (the till sends its own)
    int pos_kxjk = 0; // customer display: 0 none, 1 to 8 COM1 to COM8
    QString pos_dkqx; // open the drawer when checkout starts
    int pos_tmlx = 0; // weighing bar-code kind 0 to 6
    QString pos_jzqz; // prefix of weighed goods
    QString pos_jsqz; // prefix of counted goods
    int pos_jews = 0; // decimals of an amount field
    int pos_djws = 0; // decimals of a unit-price field
    int pos_zlws = 0; // decimals of a weight field
};

// The parameters the last setPoscs read.
TillParams& tillParams();
// Reads the row into tillParams().
void setPoscs();

// The till's own switches cs_posdj and cs_poshooktoday: on unless they read "0" or "False"
// (an empty value is on).
bool isTillSwitchOn(const QString& value);

} // namespace till
