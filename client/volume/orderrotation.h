#ifndef ORDERROTATION_H
#define ORDERROTATION_H

#include <QList>

// The order numbers after the item at position from is dropped on the item at
// position to: the moved item takes the target's number and every item whose
// number lies between the two shifts one place toward the gap it left. The
// numbers are given and returned in the items' own list order.
QList<int> rotateOrders(const QList<int> &orders, int from, int to);

#endif
