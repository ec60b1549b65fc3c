/*
 * Rotates the numbers from the moved item's to the target's by one place, looking each up in a
 * sorted copy of that range.
 */
#include "volume/orderrotation.h"

#include <algorithm>

QList<int> rotateOrders(const QList<int> &orders, int from, int to)
{
    const int moved = orders.at(from);
    const int target = orders.at(to);
    const int low = qMin(moved, target);
    const int high = qMax(moved, target);
    QList<int> range;
    for (int order : orders) {
        if (order >= low && order <= high)
            range.append(order);
    }
    std::sort(range.begin(), range.end());

    QList<int> rotated = orders;
    const bool downward = moved < target;
    // With 1, 2, 3, 4, from 0 and to 2, the range is 1, 2, 3: 1 wraps to 3, 2 becomes 1, 3 becomes
    // 2.
    for (int &order : rotated) {
        if (order < low || order > high)
            continue;
        // The first occurrence: equal numbers all take the same place.
        const int k = int(std::lower_bound(range.cbegin(), range.cend(), order) - range.cbegin());
        if (downward)
            order = k == 0 ? range.last() : range.at(k - 1);
        else
            order = k == range.size() - 1 ? range.first() : range.at(k + 1);
    }
    return rotated;
}
