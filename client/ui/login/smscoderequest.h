#ifndef SMSCODEREQUEST_H
#define SMSCODEREQUEST_H

#include <QString>

#include "remote/httprecords.h"

// How a page of the sign-in dialog gets an SMS code: the service sends the
// picture code of the dialog's uuid enciphered, and texts the SMS code to a
// phone only for that uuid with the deciphered picture code.
namespace SmsCodeRequest {

struct PictureAnswer
{
    QString code;
    // The error line's text when no code could be had; empty otherwise.
    QString error;
};

// Fetches and deciphers the picture code of the uuid under the configured key.
PictureAnswer fetchPictureCode(const QString &uuid);

// Asks for the SMS code to the phone; the reply's head.
T_Http_S sendSmsCode(const QString &phone, const QString &pictureCode, const QString &uuid);

}

#endif
