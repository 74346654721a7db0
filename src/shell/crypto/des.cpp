#include "shell/crypto/des.h"

namespace crypto {

TDESContext prepareDesKey(const TKey64& key, bool encrypt)
{
    TDESContext context;
    context.encrypt = encrypt;
    // Nettle ignores the parity bits and builds the schedule for every key; its answer only says whether the key is
    // weak, which the stored formats never cared about.
    des_set_key(&context.schedule, key.data());
    return context;
}

void desBlock(const TDESContext& context, TDESBlock& block)
{
    TDESBlock out;
    if (context.encrypt)
        des_encrypt(&context.schedule, out.size(), out.data(), block.data());
    else
        des_decrypt(&context.schedule, out.size(), out.data(), block.data());
    block = out;
}

} // namespace crypto
