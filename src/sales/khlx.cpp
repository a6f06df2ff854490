// The customer contact dialogs are the shared contact dialog on the customers' log.
#include "sales/khlx.h"
