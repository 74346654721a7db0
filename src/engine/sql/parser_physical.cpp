// Physical and table properties of CREATE / ALTER TABLE and INDEX: segment attributes (TABLESPACE, PCTFREE,
// STORAGE, LOGGING, COMPRESS ...), LOB storage, ORGANIZATION, and partitioning (RANGE, LIST and HASH, with
// subpartitions and LOCAL index partitions). Each is parsed into what it sets, and its text is kept as written.
#include "engine/sql/parser_impl.h"

#include <cstdlib>

namespace engine::sql {

bool PhysicalAttributes::any() const
{
    return tablespace || pctFree || pctUsed || iniTrans || maxTrans || initial || next || minExtents || maxExtents
        || pctIncrease || freelists || freelistGroups || bufferPool || logging || compress || compressPrefix || cache
        || degree || rowMovement || segmentDeferred || reverse || visible;
}

namespace detail {

bool isPhysicalWord(const Token& t)
{
    static constexpr const char* Words[] = { "TABLESPACE", "PCTFREE", "PCTUSED", "INITRANS", "MAXTRANS", "STORAGE",
        "LOGGING", "NOLOGGING", "FILESYSTEM_LIKE_LOGGING", "COMPRESS", "NOCOMPRESS", "CACHE", "NOCACHE", "MONITORING",
        "NOMONITORING", "PARALLEL", "NOPARALLEL", "ROWDEPENDENCIES", "NOROWDEPENDENCIES", "SEGMENT", "COMPUTE",
        "ONLINE", "REVERSE", "NOREVERSE", "NOSORT", "FREELISTS", "FREELIST", "VISIBLE", "INVISIBLE", "RESULT_CACHE" };
    if (t.kind != TokenKind::Identifier)
        return false;
    for (const char* w : Words) {
        if (t.text == w)
            return true;
    }
    return false;
}

int64_t Parser::parseCount(int code)
{
    if (!at(TokenKind::Number))
        failHere(code);
    const Token& n = advance();
    if (n.text.find_first_of(".eE") != std::string::npos)
        fail(code, n.offset);
    return std::strtoll(n.text.c_str(), nullptr, 10);
}

int64_t Parser::parseSize(int code)
{
    int64_t n = parseCount(code);
    if (at(TokenKind::Identifier) && cur().text.size() == 1 && cur().offset == prevEnd()) {
        const char unit = cur().text[0];
        const int shift = unit == 'K' ? 10 : unit == 'M' ? 20 : unit == 'G' ? 30 : unit == 'T' ? 40 : -1;
        if (shift < 0)
            failHere(code);
        advance();
        n <<= shift;
    }
    return n;
}

void Parser::parseStorage(PhysicalAttributes& a)
{
    NestingGuard guard(*this, cur().offset);
    expect(TokenKind::LParen, 906);
    do {
        if (acceptWord("INITIAL")) {
            a.initial = parseSize(2143);
        } else if (acceptWord("NEXT")) {
            a.next = parseSize(2143);
        } else if (acceptWord("MINEXTENTS")) {
            a.minExtents = parseCount(2143);
        } else if (acceptWord("MAXEXTENTS")) {
            a.maxExtents = acceptWord("UNLIMITED") ? 2147483645 : parseCount(2143);
        } else if (acceptWord("MAXSIZE")) {
            if (!acceptWord("UNLIMITED"))
                parseSize(2143);
        } else if (acceptWord("PCTINCREASE")) {
            a.pctIncrease = parseCount(2143);
        } else if (acceptWord("FREELISTS")) {
            a.freelists = parseCount(2143);
        } else if (acceptWord("FREELIST")) {
            expectWord("GROUPS", 2143);
            a.freelistGroups = parseCount(2143);
        } else if (acceptWord("OPTIMAL")) {
            if (!acceptWord("NULL") && at(TokenKind::Number))
                parseSize(2143);
        } else if (acceptWord("BUFFER_POOL") || acceptWord("FLASH_CACHE") || acceptWord("CELL_FLASH_CACHE")) {
            const bool pool = toks[pos - 1].text == "BUFFER_POOL";
            if (!atWord("KEEP") && !atWord("RECYCLE") && !atWord("DEFAULT") && !atWord("NONE"))
                failHere(2143);
            const std::string value = advance().text;
            if (pool)
                a.bufferPool = value;
        } else if (acceptWord("ENCRYPT")) {
        } else {
            failHere(2143);
        }
    } while (!at(TokenKind::RParen) && !atEnd());
    expect(TokenKind::RParen, 907);
}

// One physical attribute at the cursor, if there is one there.
bool Parser::parsePhysicalItem(PhysicalAttributes& a)
{
    if ((atWord("ENABLE") || atWord("DISABLE")) && peek().isWord("ROW")) {
        a.rowMovement = advance().text == "ENABLE";
        advance();
        expectWord("MOVEMENT", 922);
        return true;
    }
    if (atWord("ROW") && peek().isWord("STORE")) {
        // ROW STORE COMPRESS [BASIC | ADVANCED]
        advance();
        advance();
        expectWord("COMPRESS", 922);
        a.compress = true;
        a.compressFor = acceptWord("ADVANCED") ? "ADVANCED" : (acceptWord("BASIC"), "BASIC");
        return true;
    }
    if (atWord("COLUMN") && peek().isWord("STORE")) {
        // COLUMN STORE COMPRESS [FOR QUERY | ARCHIVE [LOW | HIGH]] [[NO] ROW LEVEL LOCKING]
        advance();
        advance();
        expectWord("COMPRESS", 922);
        std::string how = "QUERY HIGH";
        if (acceptWord("FOR")) {
            if (!atWord("QUERY") && !atWord("ARCHIVE"))
                failHere(922);
            how = advance().text;
            how += acceptWord("LOW") ? " LOW" : (acceptWord("HIGH"), " HIGH");
        }
        if (acceptWord("NO") || atWord("ROW")) {
            expectWord("ROW", 922);
            expectWord("LEVEL", 922);
            expectWord("LOCKING", 922);
        }
        a.compress = true;
        a.compressFor = how;
        return true;
    }
    if (!isPhysicalWord(cur()))
        return false;
    const std::string w = advance().text;
    if (w == "TABLESPACE") {
        if (atWord("SET"))
            fail(3001, cur().offset, "TABLESPACE SET");
        a.tablespace = parseIdentifier(922);
    } else if (w == "PCTFREE") {
        a.pctFree = parseCount(922);
    } else if (w == "PCTUSED") {
        a.pctUsed = parseCount(922);
    } else if (w == "INITRANS") {
        a.iniTrans = parseCount(922);
    } else if (w == "MAXTRANS") {
        a.maxTrans = parseCount(922);
    } else if (w == "FREELISTS") {
        a.freelists = parseCount(922);
    } else if (w == "FREELIST") {
        expectWord("GROUPS", 922);
        a.freelistGroups = parseCount(922);
    } else if (w == "STORAGE") {
        parseStorage(a);
    } else if (w == "LOGGING" || w == "FILESYSTEM_LIKE_LOGGING") {
        a.logging = true;
    } else if (w == "NOLOGGING") {
        a.logging = false;
    } else if (w == "COMPRESS") {
        a.compress = true;
        if (at(TokenKind::Number)) {
            a.compressPrefix = parseCount(922);
        } else if (acceptWord("BASIC")) {
            a.compressFor = "BASIC";
        } else if (acceptWord("ADVANCED")) {
            a.compressFor = acceptWord("HIGH") ? "ADVANCED HIGH" : (acceptWord("LOW"), "ADVANCED");
        } else if (acceptWord("FOR")) {
            if (acceptWord("OLTP")) {
                a.compressFor = "ADVANCED";
            } else if (acceptWord("ALL") || acceptWord("DIRECT_LOAD")) {
                expectWord("OPERATIONS", 922);
                a.compressFor = toks[pos - 2].text == "ALL" ? "ADVANCED" : "BASIC";
            } else if (atWord("QUERY") || atWord("ARCHIVE")) {
                a.compressFor = advance().text;
                a.compressFor += acceptWord("LOW") ? " LOW" : (acceptWord("HIGH"), " HIGH");
            } else {
                failHere(922);
            }
        }
    } else if (w == "NOCOMPRESS") {
        a.compress = false;
    } else if (w == "CACHE") {
        a.cache = true;
    } else if (w == "NOCACHE") {
        a.cache = false;
    } else if (w == "PARALLEL") {
        a.degree = at(TokenKind::Number) ? advance().text : "DEFAULT";
    } else if (w == "NOPARALLEL") {
        a.degree = "1";
    } else if (w == "SEGMENT") {
        expectWord("CREATION", 922);
        a.segmentDeferred = acceptWord("DEFERRED") || (expectWord("IMMEDIATE", 922), false);
    } else if (w == "COMPUTE") {
        expectWord("STATISTICS", 922);
    } else if (w == "REVERSE") {
        a.reverse = true;
    } else if (w == "VISIBLE" || w == "INVISIBLE") {
        a.visible = w == "VISIBLE";
    } else if (w == "RESULT_CACHE") {
        NestingGuard guard(*this, cur().offset);
        expect(TokenKind::LParen, 906);
        expectWord("MODE", 922);
        if (!acceptWord("DEFAULT") && !acceptWord("FORCE"))
            failHere(922);
        expect(TokenKind::RParen, 907);
    }
    // MONITORING, NOMONITORING, ROWDEPENDENCIES, NOROWDEPENDENCIES, ONLINE, NOREVERSE, NOSORT: nothing to keep.
    return true;
}

std::string Parser::parsePhysicalAttributes(PhysicalAttributes& a, std::initializer_list<const char*> stopWords)
{
    const int begin = cur().offset;
    int end = -1;
    for (;;) {
        bool stop = false;
        for (const char* w : stopWords)
            stop = stop || atWord(w);
        if (stop || !parsePhysicalItem(a))
            break;
        end = prevEnd();
    }
    return end < 0 ? std::string() : textBetween(begin, end);
}

std::string Parser::skipPhysicalClauses(std::initializer_list<const char*> stopWords)
{
    PhysicalAttributes ignored;
    return parsePhysicalAttributes(ignored, stopWords);
}

LobStorage Parser::parseLobStorage()
{
    LobStorage l;
    l.offset = cur().offset;
    advance(); // LOB
    l.columns = parseIdentifierList(904);
    expectWord("STORE", 922);
    expectWord("AS", 922);
    if (acceptWord("SECUREFILE"))
        l.securefile = true;
    else if (acceptWord("BASICFILE"))
        l.securefile = false;
    if (atNameToken() && !at(TokenKind::LParen) && !isPhysicalWord(cur()) && !atWord("PARTITION")
        && !atWord("LOB"))
        l.segment = parseIdentifier(922);
    if (!at(TokenKind::LParen))
        return l;
    NestingGuard guard(*this, cur().offset);
    advance();
    while (!at(TokenKind::RParen)) {
        if (atEnd())
            failHere(907);
        if ((atWord("ENABLE") || atWord("DISABLE")) && peek().isWord("STORAGE")) {
            l.inRow = advance().text == "ENABLE";
            advance();
            expectWord("IN", 922);
            expectWord("ROW", 922);
        } else if (acceptWord("CHUNK")) {
            l.chunk = parseSize(922);
        } else if (acceptWord("PCTVERSION") || acceptWord("FREEPOOLS")) {
            parseCount(922);
        } else if (acceptWord("RETENTION")) {
            if (acceptWord("MIN"))
                parseCount(922);
            else if (!acceptWord("MAX") && !acceptWord("AUTO"))
                acceptWord("NONE");
        } else if (acceptWord("CACHE")) {
            l.attributes.cache = true;
            acceptWord("READS");
        } else if (acceptWord("DEDUPLICATE") || acceptWord("KEEP_DUPLICATES") || acceptWord("DECRYPT")) {
        } else if (acceptWord("ENCRYPT")) {
        } else if (atWord("COMPRESS") && (peek().isWord("HIGH") || peek().isWord("MEDIUM") || peek().isWord("LOW"))) {
            advance();
            advance();
            l.attributes.compress = true;
        } else if (acceptWord("INDEX")) {
            // The LOB index's name and attributes: accepted as Oracle still accepts them, and ignored as it does.
            if (atNameToken() && !at(TokenKind::LParen))
                parseIdentifier(922);
            if (at(TokenKind::LParen)) {
                NestingGuard inner(*this, cur().offset);
                advance();
                PhysicalAttributes ignored;
                parsePhysicalAttributes(ignored, {});
                expect(TokenKind::RParen, 907);
            }
        } else if (!parsePhysicalItem(l.attributes)) {
            failHere(922);
        }
    }
    advance(); // )
    return l;
}

// VALUES LESS THAN (v | MAXVALUE, ...), VALUES (v, ... | DEFAULT), or nothing for a hash partition.
void Parser::parsePartitionBound(PartitionDef& p, PartitionMethod method)
{
    if (method == PartitionMethod::Hash)
        return;
    if (!acceptWord("VALUES")) {
        // A range partition needs its bound; a list partition too.
        failHere(905);
    }
    if (method == PartitionMethod::Range) {
        expectWord("LESS", 905);
        expectWord("THAN", 905);
    }
    NestingGuard guard(*this, cur().offset);
    expect(TokenKind::LParen, 906);
    const int begin = cur().offset;
    do {
        const int valueBegin = cur().offset;
        if (method == PartitionMethod::Range && acceptWord("MAXVALUE")) {
            p.values.push_back(nullptr);
        } else if (method == PartitionMethod::List && atWord("DEFAULT")) {
            advance();
            p.isDefault = true;
            continue;
        } else if (method == PartitionMethod::List && at(TokenKind::LParen)) {
            fail(3001, cur().offset, "list partitions of several key columns");
        } else {
            p.values.push_back(parseExpr());
        }
        p.valueTexts.push_back(textBetween(valueBegin, prevEnd()));
    } while (accept(TokenKind::Comma));
    p.boundText = textBetween(begin, prevEnd());
    expect(TokenKind::RParen, 907);
}

PartitionDef Parser::parsePartitionDef(PartitionMethod method, PartitionMethod subMethod, bool subpartition)
{
    PartitionDef p;
    p.offset = cur().offset;
    advance(); // PARTITION | SUBPARTITION
    if (atNameToken() && !atWord("VALUES") && !isPhysicalWord(cur()) && !atWord("LOB"))
        p.name = parseIdentifier(14006);
    parsePartitionBound(p, method);
    for (;;) {
        if (atWord("LOB")) {
            p.lobs.push_back(parseLobStorage());
        } else if (atWord("OVERFLOW")) {
            advance();
            PhysicalAttributes ignored;
            parsePhysicalAttributes(ignored, {});
        } else if (!subpartition && atWord("SUBPARTITIONS") && subMethod == PartitionMethod::Hash) {
            advance();
            p.subpartitionCount = parseCount(922);
            if (acceptWord("STORE")) {
                expectWord("IN", 922);
                parseIdentifierList(922);
            }
        } else if (!subpartition && at(TokenKind::LParen) && peek().isWord("SUBPARTITION")) {
            if (subMethod == PartitionMethod::None)
                failHere(922);
            NestingGuard guard(*this, cur().offset);
            advance();
            do {
                if (!atWord("SUBPARTITION"))
                    failHere(922);
                p.subpartitions.push_back(parsePartitionDef(subMethod, PartitionMethod::None, true));
            } while (accept(TokenKind::Comma));
            expect(TokenKind::RParen, 907);
        } else if (!parsePhysicalItem(p.attributes)) {
            break;
        }
    }
    return p;
}

PartitionMethod Parser::parsePartitionMethod()
{
    if (acceptWord("RANGE"))
        return PartitionMethod::Range;
    if (acceptWord("LIST"))
        return PartitionMethod::List;
    if (acceptWord("HASH"))
        return PartitionMethod::Hash;
    if (atWord("REFERENCE") || atWord("SYSTEM") || atWord("CONSISTENT"))
        fail(3001, cur().offset, "PARTITION BY " + cur().text);
    failHere(14151);
}

Partitioning Parser::parsePartitioning()
{
    Partitioning pt;
    pt.offset = cur().offset;
    advance(); // PARTITION
    expectWord("BY", 924);
    pt.method = parsePartitionMethod();
    pt.columns = parseIdentifierList(904);
    if (atWord("INTERVAL") || atWord("AUTOMATIC"))
        fail(3001, cur().offset, atWord("INTERVAL") ? "interval partitioning" : "automatic list partitioning");
    if (atWord("SUBPARTITION") && peek().isWord("BY")) {
        advance();
        advance();
        pt.subMethod = parsePartitionMethod();
        pt.subColumns = parseIdentifierList(904);
        if (acceptWord("SUBPARTITIONS")) {
            if (pt.subMethod != PartitionMethod::Hash)
                failHere(922);
            pt.subCount = parseCount(922);
            if (acceptWord("STORE")) {
                expectWord("IN", 922);
                parseIdentifierList(922);
            }
        } else if (atWord("SUBPARTITION") && peek().isWord("TEMPLATE")) {
            advance();
            advance();
            if (at(TokenKind::Number)) {
                if (pt.subMethod != PartitionMethod::Hash)
                    failHere(922);
                pt.subCount = parseCount(922);
            } else {
                NestingGuard guard(*this, cur().offset);
                expect(TokenKind::LParen, 906);
                do {
                    if (!atWord("SUBPARTITION"))
                        failHere(922);
                    pt.subTemplate.push_back(parsePartitionDef(pt.subMethod, PartitionMethod::None, true));
                } while (accept(TokenKind::Comma));
                expect(TokenKind::RParen, 907);
            }
        }
    }
    if (pt.method == PartitionMethod::Hash && acceptWord("PARTITIONS")) {
        pt.hashCount = parseCount(922);
        if (acceptWord("STORE")) {
            expectWord("IN", 922);
            pt.storeIn = parseIdentifierList(922);
        }
        return pt;
    }
    NestingGuard guard(*this, cur().offset);
    expect(TokenKind::LParen, 906);
    do {
        if (!atWord("PARTITION"))
            failHere(14004);
        pt.partitions.push_back(parsePartitionDef(pt.method, pt.subMethod, false));
    } while (accept(TokenKind::Comma));
    expect(TokenKind::RParen, 907);
    return pt;
}

// What follows CREATE TABLE's column list (and ON COMMIT): physical attributes, ORGANIZATION, LOB storage and
// partitioning, in any order, up to AS or the end.
void Parser::parseTableProperties(CreateTableStmt& s)
{
    const int begin = cur().offset;
    int end = -1;
    for (;;) {
        if (atWord("PARTITION") && peek().isWord("BY")) {
            if (s.partitioning.method != PartitionMethod::None)
                failHere(922);
            s.partitioning = parsePartitioning();
        } else if (atWord("LOB") && peek().is(TokenKind::LParen)) {
            s.lobs.push_back(parseLobStorage());
        } else if (acceptWord("ORGANIZATION")) {
            if (acceptWord("INDEX")) {
                s.organizationIndex = true;
                for (;;) {
                    if (acceptWord("PCTTHRESHOLD")) {
                        s.pctThreshold = parseCount(922);
                    } else if (acceptWord("INCLUDING")) {
                        s.includingColumn = parseIdentifier(904);
                    } else if (acceptWord("OVERFLOW")) {
                        s.overflow = true;
                        PhysicalAttributes ignored;
                        parsePhysicalAttributes(ignored, { "AS", "PARTITION", "LOB" });
                    } else if (atWord("MAPPING") && peek().isWord("TABLE")) {
                        advance();
                        advance();
                    } else if (acceptWord("NOMAPPING")) {
                    } else if (!parsePhysicalItem(s.physical)) {
                        break;
                    }
                }
            } else if (atWord("EXTERNAL")) {
                fail(3001, cur().offset, "ORGANIZATION EXTERNAL");
            } else {
                expectWord("HEAP", 922);
            }
        } else if (atWord("AS") || !parsePhysicalItem(s.physical)) {
            break;
        }
        end = prevEnd();
    }
    s.physicalText = end < 0 ? std::string() : textBetween(begin, end);
}

// What follows CREATE INDEX's column list: physical attributes, LOCAL [(partitions)] and GLOBAL.
void Parser::parseIndexProperties(CreateIndexStmt& s)
{
    const int begin = cur().offset;
    int end = -1;
    for (;;) {
        if (acceptWord("LOCAL")) {
            s.local = true;
            if (acceptWord("STORE")) {
                expectWord("IN", 922);
                parseIdentifierList(922);
            } else if (at(TokenKind::LParen)) {
                NestingGuard guard(*this, cur().offset);
                advance();
                do {
                    if (!atWord("PARTITION"))
                        failHere(14004);
                    s.localPartitions.push_back(parsePartitionDef(PartitionMethod::Hash, PartitionMethod::None, true));
                } while (accept(TokenKind::Comma));
                expect(TokenKind::RParen, 907);
            }
        } else if (acceptWord("GLOBAL")) {
            if (atWord("PARTITION"))
                fail(3001, cur().offset, "globally partitioned indexes");
        } else if (atWord("INDEXTYPE")) {
            fail(3001, cur().offset, "domain indexes");
        } else if (!parsePhysicalItem(s.physical)) {
            break;
        }
        end = prevEnd();
    }
    s.physicalText = end < 0 ? std::string() : textBetween(begin, end);
}

} // namespace detail

} // namespace engine::sql
