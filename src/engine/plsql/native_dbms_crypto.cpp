// DBMS_CRYPTO: hashes (MD4, MD5, SHA-1, SHA-2), message authentication codes (HMAC over MD5, SHA-1 and SHA-2),
// random bytes and numbers, and block encryption (DES, two- and three-key triple DES, AES of 128, 192 and 256 bits)
// in ECB or CBC chaining with PKCS#5, zero or no padding, over RAW values and LOBs, on Nettle. A cipher suite is
// the sum of an algorithm, a chaining and a padding constant, as Oracle composes it. CLOB data is hashed and
// encrypted as its AL32UTF8 bytes, the database character set.
#include "engine/emit/runtime_functions.h"
#include "engine/plsql/native_state.h"

#include <nettle/aes.h>
#include <nettle/des.h>
#include <nettle/md4.h>
#include <nettle/md5.h>
#include <nettle/nettle-meta.h>
#include <nettle/sha1.h>
#include <nettle/sha2.h>

#include <sys/random.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace engine::plsql {

namespace {

using namespace native;

// The package's constants, with Oracle's values.
constexpr int64_t kHashMd4 = 1, kHashMd5 = 2, kHashSh1 = 3, kHashSh256 = 4, kHashSh384 = 5, kHashSh512 = 6;
constexpr int64_t kHmacMd5 = 1, kHmacSh1 = 2, kHmacSh256 = 3, kHmacSh384 = 4, kHmacSh512 = 5;
constexpr int64_t kEncryptDes = 1, kEncrypt3Des2Key = 2, kEncrypt3Des = 3, kEncryptAes = 4, kEncryptPbeMd5Des = 5,
                  kEncryptAes128 = 6, kEncryptAes192 = 7, kEncryptAes256 = 8;
constexpr int64_t kChainCbc = 256, kChainCfb = 512, kChainEcb = 768, kChainOfb = 1024;
constexpr int64_t kPadPkcs5 = 4096, kPadNone = 8192, kPadZero = 12288, kPadOrcl = 16384;

constexpr size_t kMaxRaw = 32767;

[[noreturn]] void functionError()
{
    fail(28817, "PL/SQL function returned an error.");
}

// The bytes of a LOB argument: a BLOB's or RAW's bytes, a CLOB's AL32UTF8 text.
std::optional<std::string> bytesArg(NativeCall& c, size_t i)
{
    const Value& v = arg(c, i);
    if (v.isNull())
        return std::nullopt;
    return v.text;
}

// A RAW argument: text given for it (from SQL, where no conversion came before) is read as hexadecimal digits.
std::optional<std::string> rawArg(NativeCall& c, size_t i)
{
    const Value& v = arg(c, i);
    if (v.isNull())
        return std::nullopt;
    if (v.kind != Value::Kind::Text)
        return v.text;
    std::optional<std::string> b = emit::hexToRaw(v.text);
    if (!b)
        fail(1465, "invalid hex number");
    return b;
}

Value rawResult(std::string bytes)
{
    if (bytes.empty())
        return Value::null();
    if (bytes.size() > kMaxRaw)
        fail(6502, "PL/SQL: numeric or value error: raw variable length too long");
    return Value::fromBlob(std::move(bytes));
}

const nettle_hash* hashOf(int64_t typ)
{
    switch (typ) {
    case kHashMd4:
        return &nettle_md4;
    case kHashMd5:
        return &nettle_md5;
    case kHashSh1:
        return &nettle_sha1;
    case kHashSh256:
        return &nettle_sha256;
    case kHashSh384:
        return &nettle_sha384;
    case kHashSh512:
        return &nettle_sha512;
    default:
        return nullptr;
    }
}

const nettle_hash* macHashOf(int64_t typ)
{
    switch (typ) {
    case kHmacMd5:
        return &nettle_md5;
    case kHmacSh1:
        return &nettle_sha1;
    case kHmacSh256:
        return &nettle_sha256;
    case kHmacSh384:
        return &nettle_sha384;
    case kHmacSh512:
        return &nettle_sha512;
    default:
        return nullptr;
    }
}

std::string digest(const nettle_hash& h, std::initializer_list<std::string_view> parts)
{
    std::vector<uint8_t> ctx(h.context_size);
    h.init(ctx.data());
    for (std::string_view p : parts)
        h.update(ctx.data(), p.size(), reinterpret_cast<const uint8_t*>(p.data()));
    std::string out(h.digest_size, '\0');
    h.digest(ctx.data(), out.size(), reinterpret_cast<uint8_t*>(out.data()));
    return out;
}

// HMAC (RFC 2104) over any of the hashes: a key longer than the hash's block is hashed first.
std::string hmac(const nettle_hash& h, std::string key, std::string_view data)
{
    if (key.size() > h.block_size)
        key = digest(h, { key });
    key.resize(h.block_size, '\0');
    std::string inner = key, outer = key;
    for (size_t i = 0; i < key.size(); ++i) {
        inner[i] = static_cast<char>(inner[i] ^ 0x36);
        outer[i] = static_cast<char>(outer[i] ^ 0x5c);
    }
    return digest(h, { outer, digest(h, { inner, data }) });
}

std::optional<Value> hash(NativeCall& c)
{
    const std::optional<int64_t> typ = integer(c, 1);
    const nettle_hash* h = typ ? hashOf(*typ) : nullptr;
    if (!h)
        functionError();
    std::optional<std::string> src = bytesArg(c, 0);
    if (!src)
        return Value::null();
    return rawResult(digest(*h, { *src }));
}

std::optional<Value> mac(NativeCall& c)
{
    const std::optional<int64_t> typ = integer(c, 1);
    const nettle_hash* h = typ ? macHashOf(*typ) : nullptr;
    if (!h)
        functionError();
    std::optional<std::string> key = rawArg(c, 2);
    if (!key)
        fail(28239, "no key provided");
    std::optional<std::string> src = bytesArg(c, 0);
    if (!src)
        return Value::null();
    return rawResult(hmac(*h, *key, *src));
}

std::string randomBytes(size_t n)
{
    std::string out(n, '\0');
    size_t got = 0;
    while (got < n) {
        ssize_t r = getrandom(out.data() + got, n - got, 0);
        if (r <= 0)
            functionError();
        got += static_cast<size_t>(r);
    }
    return out;
}

std::optional<Value> randomBytesCall(NativeCall& c)
{
    const std::optional<int64_t> n = integer(c, 0);
    // Oracle gives at most 4096 bytes at once.
    if (!n || *n < 1 || *n > 4096)
        functionError();
    return rawResult(randomBytes(static_cast<size_t>(*n)));
}

std::optional<Value> randomNumber(NativeCall&)
{
    // A NUMBER of 128 random bits, 0 .. 2**128 - 1.
    const std::string b = randomBytes(16);
    double v = 0;
    for (unsigned char ch : b)
        v = v * 256 + ch;
    return Value::fromReal(std::floor(v));
}

std::optional<Value> randomInteger(NativeCall&)
{
    const std::string b = randomBytes(4);
    uint32_t u = 0;
    std::memcpy(&u, b.data(), 4);
    return Value::fromInt(static_cast<int32_t>(u));
}

// One block cipher with its key set: `encrypt` and `decrypt` work on one block in place.
struct BlockCipher {
    size_t block = 8;
    std::function<void(uint8_t*)> encrypt, decrypt;
};

// AES of one key size: its encryption and decryption schedules made once.
template <typename Ctx, typename SetKey, typename Crypt>
BlockCipher aesCipher(const uint8_t* key, SetKey setEncrypt, SetKey setDecrypt, Crypt encrypt, Crypt decrypt)
{
    auto enc = std::make_shared<Ctx>();
    auto dec = std::make_shared<Ctx>();
    setEncrypt(enc.get(), key);
    setDecrypt(dec.get(), key);
    BlockCipher b;
    b.block = AES_BLOCK_SIZE;
    b.encrypt = [enc, encrypt](uint8_t* x) { encrypt(enc.get(), AES_BLOCK_SIZE, x, x); };
    b.decrypt = [dec, decrypt](uint8_t* x) { decrypt(dec.get(), AES_BLOCK_SIZE, x, x); };
    return b;
}

BlockCipher cipherFor(int64_t algorithm, const std::string& key)
{
    auto need = [&](size_t n) {
        if (key.size() < n)
            fail(28234, "key length too short");
    };
    const auto* k = reinterpret_cast<const uint8_t*>(key.data());
    BlockCipher b;
    switch (algorithm) {
    case kEncryptDes: {
        need(DES_KEY_SIZE);
        auto ctx = std::make_shared<des_ctx>();
        des_set_key(ctx.get(), k);
        b.encrypt = [ctx](uint8_t* x) { des_encrypt(ctx.get(), DES_BLOCK_SIZE, x, x); };
        b.decrypt = [ctx](uint8_t* x) { des_decrypt(ctx.get(), DES_BLOCK_SIZE, x, x); };
        return b;
    }
    case kEncrypt3Des2Key:
    case kEncrypt3Des: {
        // Two-key triple DES uses its first key again as the third.
        const size_t size = algorithm == kEncrypt3Des ? DES3_KEY_SIZE : 2 * DES_KEY_SIZE;
        need(size);
        std::string full = key.substr(0, size);
        if (algorithm == kEncrypt3Des2Key)
            full += key.substr(0, DES_KEY_SIZE);
        auto ctx = std::make_shared<des3_ctx>();
        des3_set_key(ctx.get(), reinterpret_cast<const uint8_t*>(full.data()));
        b.encrypt = [ctx](uint8_t* x) { des3_encrypt(ctx.get(), DES3_BLOCK_SIZE, x, x); };
        b.decrypt = [ctx](uint8_t* x) { des3_decrypt(ctx.get(), DES3_BLOCK_SIZE, x, x); };
        return b;
    }
    case kEncryptAes:
    case kEncryptAes128:
    case kEncryptAes192:
    case kEncryptAes256: {
        size_t size = algorithm == kEncryptAes128 ? 16 : algorithm == kEncryptAes192 ? 24 : 32;
        // ENCRYPT_AES takes the key's own length: 16, 24 or 32 bytes.
        if (algorithm == kEncryptAes)
            size = key.size() >= 32 ? 32 : key.size() >= 24 ? 24 : 16;
        need(size);
        if (size == 16)
            return aesCipher<aes128_ctx>(k, aes128_set_encrypt_key, aes128_set_decrypt_key, aes128_encrypt, aes128_decrypt);
        if (size == 24)
            return aesCipher<aes192_ctx>(k, aes192_set_encrypt_key, aes192_set_decrypt_key, aes192_encrypt, aes192_decrypt);
        return aesCipher<aes256_ctx>(k, aes256_set_encrypt_key, aes256_set_decrypt_key, aes256_encrypt, aes256_decrypt);
    }
    default:
        fail(28827, "The specified cipher suite is not defined");
    }
}

struct Suite {
    int64_t algorithm = 0, chain = 0, padding = 0;
};

Suite suiteOf(NativeCall& c, size_t i)
{
    const std::optional<int64_t> typ = integer(c, i);
    if (!typ)
        fail(28829, "no value specified for the cipher suite to be used");
    Suite s;
    s.algorithm = *typ & 0xFF;
    s.chain = *typ & 0xF00;
    s.padding = *typ & 0xF000;
    if (*typ < 0 || (*typ & ~int64_t(0xFFFF)) != 0 || s.algorithm < kEncryptDes || s.algorithm > kEncryptAes256)
        fail(28827, "The specified cipher suite is not defined");
    if (s.chain == 0)
        s.chain = kChainCbc;
    if (s.padding == 0)
        s.padding = kPadPkcs5;
    if (s.chain == kChainCfb || s.chain == kChainOfb || s.padding == kPadOrcl || s.algorithm == kEncryptPbeMd5Des)
        fail(3001, "unimplemented feature: DBMS_CRYPTO cipher feedback, output feedback, PAD_ORCL and PBE suites");
    if ((s.chain != kChainCbc && s.chain != kChainEcb) || s.padding > kPadZero)
        fail(28827, "The specified cipher suite is not defined");
    return s;
}

// Encrypts or decrypts `data` (RAW or a LOB's bytes) with the call's suite, key and initialisation vector (zeros
// when none is given).
std::string crypt(NativeCall& c, const std::string& data, size_t typArg, bool encrypting)
{
    const Suite s = suiteOf(c, typArg);
    std::optional<std::string> key = rawArg(c, typArg + 1);
    if (!key)
        fail(28239, "no key provided");
    BlockCipher b = cipherFor(s.algorithm, *key);
    std::string iv = rawArg(c, typArg + 2).value_or(std::string());
    iv.resize(b.block, '\0');
    std::string in = data;
    if (encrypting) {
        if (s.padding == kPadPkcs5) {
            const size_t pad = b.block - in.size() % b.block;
            in.append(pad, static_cast<char>(pad));
        } else if (s.padding == kPadZero) {
            if (in.size() % b.block)
                in.append(b.block - in.size() % b.block, '\0');
        }
    }
    if (in.size() % b.block != 0)
        functionError();
    auto* p = reinterpret_cast<uint8_t*>(in.data());
    std::string chain = iv;
    for (size_t at = 0; at < in.size(); at += b.block) {
        uint8_t* block = p + at;
        if (encrypting) {
            if (s.chain == kChainCbc)
                for (size_t j = 0; j < b.block; ++j)
                    block[j] ^= static_cast<uint8_t>(chain[j]);
            b.encrypt(block);
            chain.assign(reinterpret_cast<char*>(block), b.block);
        } else {
            const std::string cipherText(reinterpret_cast<char*>(block), b.block);
            b.decrypt(block);
            if (s.chain == kChainCbc)
                for (size_t j = 0; j < b.block; ++j)
                    block[j] ^= static_cast<uint8_t>(chain[j]);
            chain = cipherText;
        }
    }
    if (!encrypting) {
        if (s.padding == kPadPkcs5) {
            const size_t pad = in.empty() ? 0 : static_cast<unsigned char>(in.back());
            if (pad == 0 || pad > b.block || pad > in.size())
                functionError();
            for (size_t j = in.size() - pad; j < in.size(); ++j)
                if (static_cast<unsigned char>(in[j]) != pad)
                    functionError();
            in.resize(in.size() - pad);
        } else if (s.padding == kPadZero) {
            size_t keep = in.size();
            const size_t lastBlock = in.size() >= b.block ? in.size() - b.block : 0;
            while (keep > lastBlock && in[keep - 1] == '\0')
                --keep;
            in.resize(keep);
        }
    }
    return in;
}

std::optional<Value> encryptRaw(NativeCall& c)
{
    std::optional<std::string> src = rawArg(c, 0);
    if (!src)
        return Value::null();
    return rawResult(crypt(c, *src, 1, true));
}

std::optional<Value> decryptRaw(NativeCall& c)
{
    std::optional<std::string> src = rawArg(c, 0);
    if (!src)
        return Value::null();
    return rawResult(crypt(c, *src, 1, false));
}

// The procedures over LOBs: DST receives what SRC gives.
std::optional<Value> cryptLob(NativeCall& c, bool encrypting, bool toClob)
{
    const std::string src = bytesArg(c, 1).value_or(std::string());
    std::string out = crypt(c, src, 2, encrypting);
    setOut(c, 0, toClob ? Value::fromText(std::move(out)) : Value::fromBlob(std::move(out)));
    return std::nullopt;
}

NativeParam lobOut(const char* name, NativeType type)
{
    NativeParam p = inOut(name, type);
    p.writesLob = true;
    return p;
}

} // namespace

NativePackage makeDbmsCrypto()
{
    using T = NativeType;
    NativePackage p;
    p.name = "DBMS_CRYPTO";
    const NativeParam typ = in("TYP", T::Integer);
    // From SQL the first overload whose LOB parameters fit is taken: text goes to the CLOB one, bytes to the BLOB
    // one, which hashes them as the RAW one does.
    for (T source : { T::Clob, T::Blob, T::Raw }) {
        p.routines.push_back(routine("HASH", { in("SRC", source), typ }, hash, T::Raw, true));
        p.routines.push_back(routine("MAC", { in("SRC", source), typ, in("KEY", T::Raw) }, mac, T::Raw, true));
    }
    const NativeParam key = in("KEY", T::Raw);
    const NativeParam iv = inDefault("IV", T::Raw, Value::null());
    p.routines.push_back(routine("ENCRYPT", { in("SRC", T::Raw), typ, key, iv }, encryptRaw, T::Raw, true));
    p.routines.push_back(routine("DECRYPT", { in("SRC", T::Raw), typ, key, iv }, decryptRaw, T::Raw, true));
    p.routines.push_back(routine("ENCRYPT", { lobOut("DST", T::Blob), in("SRC", T::Blob), typ, key, iv },
        [](NativeCall& c) { return cryptLob(c, true, false); }));
    p.routines.push_back(routine("ENCRYPT", { lobOut("DST", T::Blob), in("SRC", T::Clob), typ, key, iv },
        [](NativeCall& c) { return cryptLob(c, true, false); }));
    p.routines.push_back(routine("DECRYPT", { lobOut("DST", T::Blob), in("SRC", T::Blob), typ, key, iv },
        [](NativeCall& c) { return cryptLob(c, false, false); }));
    p.routines.push_back(routine("DECRYPT", { lobOut("DST", T::Clob), in("SRC", T::Blob), typ, key, iv },
        [](NativeCall& c) { return cryptLob(c, false, true); }));
    p.routines.push_back(routine("RANDOMBYTES", { in("NUMBER_BYTES", T::Integer) }, randomBytesCall, T::Raw, true));
    p.routines.push_back(routine("RANDOMNUMBER", {}, randomNumber, T::Number, true));
    p.routines.push_back(routine("RANDOMINTEGER", {}, randomInteger, T::Integer, true));

    auto constant = [&](const char* name, int64_t v) { p.constants.push_back({ name, T::Integer, Value::fromInt(v) }); };
    constant("HASH_MD4", kHashMd4);
    constant("HASH_MD5", kHashMd5);
    constant("HASH_SH1", kHashSh1);
    constant("HASH_SH256", kHashSh256);
    constant("HASH_SH384", kHashSh384);
    constant("HASH_SH512", kHashSh512);
    constant("HMAC_MD5", kHmacMd5);
    constant("HMAC_SH1", kHmacSh1);
    constant("HMAC_SH256", kHmacSh256);
    constant("HMAC_SH384", kHmacSh384);
    constant("HMAC_SH512", kHmacSh512);
    constant("ENCRYPT_DES", kEncryptDes);
    constant("ENCRYPT_3DES_2KEY", kEncrypt3Des2Key);
    constant("ENCRYPT_3DES", kEncrypt3Des);
    constant("ENCRYPT_AES", kEncryptAes);
    constant("ENCRYPT_PBE_MD5DES", kEncryptPbeMd5Des);
    constant("ENCRYPT_AES128", kEncryptAes128);
    constant("ENCRYPT_AES192", kEncryptAes192);
    constant("ENCRYPT_AES256", kEncryptAes256);
    constant("CHAIN_CBC", kChainCbc);
    constant("CHAIN_CFB", kChainCfb);
    constant("CHAIN_ECB", kChainEcb);
    constant("CHAIN_OFB", kChainOfb);
    constant("PAD_PKCS5", kPadPkcs5);
    constant("PAD_NONE", kPadNone);
    constant("PAD_ZERO", kPadZero);
    constant("PAD_ORCL", kPadOrcl);
    constant("DES_CBC_PKCS5", kEncryptDes + kChainCbc + kPadPkcs5);
    constant("DES3_CBC_PKCS5", kEncrypt3Des + kChainCbc + kPadPkcs5);
    constant("AES_CBC_PKCS5", kEncryptAes + kChainCbc + kPadPkcs5);
    p.exceptions = { { "CIPHERSUITEINVALID", 28827 }, { "CIPHERSUITENULL", 28829 }, { "KEYNULL", 28239 },
        { "KEYBADSIZE", 28234 }, { "DOUBLEENCRYPTION", 28233 } };
    return p;
}

} // namespace engine::plsql
