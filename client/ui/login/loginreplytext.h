#ifndef LOGINREPLYTEXT_H
#define LOGINREPLYTEXT_H

#include <QString>

#include "remote/httprecords.h"

// What a sign-in page's error line shows for a reply that is not 200: the
// service's own message as it came, or, when no answer arrived at all (the
// record still holds code 0, or the client's transport code 10002), a
// sentence that says so instead of an empty line.
QString loginReplyText(const T_Http_S &head);

#endif
