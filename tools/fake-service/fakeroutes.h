#ifndef FAKEROUTES_H
#define FAKEROUTES_H

#include <QVector>

// One operation of the writing service that the fake serves under its own
// route; requests to other paths are answered all the same, unrouted.
struct FakeRoute
{
    const char *method;  // "GET" or "POST"
    const char *path;
};

const QVector<FakeRoute> &fakeRoutes();

#endif
