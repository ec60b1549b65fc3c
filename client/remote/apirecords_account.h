#ifndef APIRECORDS_ACCOUNT_H
#define APIRECORDS_ACCOUNT_H

#include <QString>

#include "remote/httprecords.h"

// Asks for the picture code identified by uuid.
struct TC_Account_AuthNumber
{
    T_Http_Custom custom;
    QString uuid;
};

// The picture code, enciphered as the service sends it.
struct TS_Account_AuthNumber
{
    T_Http_S head;
    QString code;
};

// Asks for an SMS code; code is the picture code as the author typed it.
struct TC_Author_SendCode
{
    T_Http_Custom custom;
    QString phone;
    QString code;
    QString uuid;
};

struct TS_Author_SendCode
{
    T_Http_S head;
};

// code: the SMS code.
struct TC_Author_Register
{
    T_Http_Custom custom;
    QString phone;
    QString code;
    QString password;
};

struct TS_Author_Register
{
    T_Http_S head;
    int uid = 0;
};

struct TC_Author_Login
{
    T_Http_Custom custom;
    QString phone;
    QString password;
};

struct TS_Author_Login
{
    T_Http_S head;
    int uid = 0;
    QString token;
};

// A new password after a forgotten one; code: the SMS code.
struct TC_Author_ForgetPwd
{
    T_Http_Custom custom;
    QString phone;
    QString code;
    QString password;
};

struct TC_Author_SetNewPwd
{
    T_Http_Custom custom;
    QString password;  // the current one
    QString newPassword;
};

struct TS_Author_SetNewPwd
{
    T_Http_S head;
};

// nonceStr: the nonce of the WeChat sign-in page.
struct TC_Author_WxCodeLogin
{
    T_Http_Custom custom;
    QString nonceStr;
};

// The address of the WeChat QR page to show.
struct TS_Author_WxCodeLogin
{
    T_Http_S head;
    QString url;
};

// nonceStr: the page's nonce for a sign-in poll (job type 4), the signed-in
// author's token for a binding poll (job type 5).
struct TC_Author_PollingWx
{
    T_Http_Custom custom;
    QString nonceStr;
};

// isBindPhone: 1 signed in, 2 a phone number must be bound first, 4 WeChat
// bound. status: 0 while the QR code waits; anything else ends the polling,
// 1 meaning that the author confirmed.
struct TS_Author_PollingWx
{
    T_Http_S head;
    int isBindPhone = 0;
    int status = 0;
    QString token;
    int uid = 0;
};
using TS_Author_PollingBindWx = TS_Author_PollingWx;

// code: the SMS code. The reply is that of a sign-in.
struct TC_Author_WxBindPhone
{
    T_Http_Custom custom;
    QString phone;
    QString code;
};

#endif
