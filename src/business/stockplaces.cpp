/*
 * Gives the decimal places used for stock figures. Each public function reads the first settings
 * row afresh and caches nothing, so a changed setting counts from the next call.
 */
#include "business/stockplaces.h"

#include "schema/datamodule.h"

#include <QString>

namespace business {

namespace {

struct Places {
    int quantity = 0;
    int amount = 0;
    int total = 2;
    bool totalsOn = false;
};

// Read from the settings row until the parameters in memory are available.
Places readPlaces() {
    Places places;
    db::ResultSet row = schema::F_DataModule->ADOConn.select(
        "select cs_cbjs, cs_xsws, cs_jews, cs_zjews from jxc_xtcs order by id limit 1");
    if (row.isEmpty()) return places;
    places.quantity = row.text("cs_cbjs").toInt();
    places.amount = row.text("cs_xsws").toInt();
    const QString total = row.text("cs_jews");
    // Empty text means 2 places, but a stored 0 stays 0.
    places.total = total.isEmpty() ? 2 : total.toInt();
    places.totalsOn = row.number("cs_zjews") != 0;
    return places;
}

} // namespace

int quantityPlaces() {
    return readPlaces().quantity;
}

int amountPlaces() {
    return readPlaces().amount;
}

int valuePlaces() {
    // One read supplies switch and places together: with total 3 and amount 2, the switch on gives
    // 3, off gives 2.
    const Places places = readPlaces();
    return places.totalsOn ? places.total : places.amount;
}

} // namespace business
