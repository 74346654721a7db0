// The DES block cipher (FIPS PUB 46-3) on one 8-byte block: key preparation for one direction and the block
// routine, on Nettle's DES. The credential store reaches it only through the ECB road (desecb.h, lbdes.h).
#pragma once

#include <QtGlobal>

#include <array>
#include <nettle/des.h>

namespace crypto {

// 8 key bytes; the lowest bit of each is a parity bit and does not take part, as the standard says.
using TKey64 = std::array<quint8, 8>;
// The first byte is the most significant byte of the block.
using TDESBlock = std::array<quint8, 8>;

// A key prepared for one direction. Weak and semi-weak keys are used as they are: the stored formats never
// refused them.
struct TDESContext {
    des_ctx schedule {};
    bool encrypt = true;
};

TDESContext prepareDesKey(const TKey64& key, bool encrypt);
void desBlock(const TDESContext& context, TDESBlock& block);

} // namespace crypto
