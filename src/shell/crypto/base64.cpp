#include "shell/crypto/base64.h"

namespace crypto {

QByteArray base64Encode(const QByteArray& bytes)
{
    return bytes.toBase64(QByteArray::Base64Encoding);
}

CipherResult base64Decode(const QByteArray& text)
{
    // The writer always pads, so a text whose length is not a multiple of 4 was cut or damaged; Qt would take it.
    if (text.size() % 4 != 0)
        return CipherResult::failure(invalidBase64Length());
    QByteArray::FromBase64Result decoded
        = QByteArray::fromBase64Encoding(text, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return CipherResult::failure(invalidBase64Character());
    return CipherResult::success(std::move(decoded.decoded));
}

} // namespace crypto
