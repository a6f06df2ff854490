#pragma once

#include <QByteArray>
#include <QString>

namespace till {

// The customer display on a serial port and the cash drawer, as the till parameters in memory
// (setPoscs) choose them. A missing or failing device never stops a sale: failures are
// swallowed here.

// The drawer kick: ESC p, pin 0, pulse on 80 hex, off 80 hex.
QByteArray drawerCommand();

// Prepares the display's port at 2400 8N1; silent when it does not open.
void ComKxInit();
// Shows the amount text on the display ("0.00" for an empty text); nothing with no display.
void setMoneyValue(const QString& amount);
// Kicks the drawer through the receipt printer or on LPT1; nothing with no drawer.
void openQX();
// The drawer key: kicks the drawer and, where there is no drawer or its device does not open,
// gives the text that says so and where the drawer is set up (empty when it was kicked).
QString openQXOnKey();

} // namespace till
