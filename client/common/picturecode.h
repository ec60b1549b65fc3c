#ifndef PICTURECODE_H
#define PICTURECODE_H

#include <QByteArray>
#include <QString>

// The picture code of registration and password reset travels as Base64 of
// its AES-128-ECB ciphertext with PKCS#7 padding, under a 16-byte key that
// the client and the account service share.
namespace PictureCode {

constexpr int kKeyBytes = 16;

// The code behind the service's text; empty when the key is not 16 bytes or
// the text is not a ciphertext under it (bad Base64, length or padding).
QString decipher(const QString &enciphered, const QByteArray &key);

}

#endif
