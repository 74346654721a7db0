// Reading compound triggers into one PL/SQL block. The text is rewritten in place, so each statement keeps the line
// it has in the body:
//   COMPOUND TRIGGER decls  BEFORE STATEMENT IS BEGIN ... END BEFORE STATEMENT;
//   AFTER EACH ROW IS BEGIN ... END AFTER EACH ROW;  END;
// becomes
//   DECLARE decls  BEGIN IF TRG$TIMING = 0 THEN BEGIN ... END;
//   ELSIF TRG$TIMING = 3 THEN BEGIN ... END;  END IF; END;
#include "engine/plsql/compound_triggers.h"

#include "engine/plsql/trigger_unit.h"
#include "engine/sql/lexer.h"

#include <vector>

namespace engine::plsql {

namespace {

struct Replacement {
    int begin = 0, end = 0;
    std::string text;
};

const char* timingName(int timing)
{
    switch (timing) {
    case kBeforeStatement:
        return "BEFORE STATEMENT";
    case kBeforeRow:
        return "BEFORE EACH ROW";
    case kAfterStatement:
        return "AFTER STATEMENT";
    case kAfterRow:
        return "AFTER EACH ROW";
    default:
        return "INSTEAD OF EACH ROW";
    }
}

class Reader {
public:
    explicit Reader(std::string_view text)
        : text_(text)
    {
        for (const sql::Token& t : sql::tokenize(text).tokens)
            if (t.kind != sql::TokenKind::Comment)
                toks_.push_back(t);
    }

    bool word(size_t i, const char* w) const { return i < toks_.size() && toks_[i].isWord(w); }

    // A timing point at token i (its header when `header`, else the words after END): its timing and the number of
    // its words, or -1.
    int timingAt(size_t i, size_t& words) const
    {
        int timing = -1;
        if (word(i, "BEFORE") || word(i, "AFTER")) {
            const bool before = word(i, "BEFORE");
            if (word(i + 1, "STATEMENT")) {
                timing = before ? kBeforeStatement : kAfterStatement;
                words = 2;
            } else if (word(i + 1, "EACH") && word(i + 2, "ROW")) {
                timing = before ? kBeforeRow : kAfterRow;
                words = 3;
            }
        } else if (word(i, "INSTEAD") && word(i + 1, "OF") && word(i + 2, "EACH") && word(i + 3, "ROW")) {
            timing = kInsteadOfRow;
            words = 4;
        }
        return timing;
    }

    std::string_view text_;
    std::vector<sql::Token> toks_;
};

CompileError errorAt(std::string_view text, int offset, const std::string& message)
{
    CompileError e;
    e.line = 1;
    e.col = 1;
    for (int i = 0; i < offset && i < static_cast<int>(text.size()); ++i) {
        if (text[static_cast<size_t>(i)] == '\n') {
            ++e.line;
            e.col = 1;
        } else {
            ++e.col;
        }
    }
    e.text = message;
    e.offset = offset;
    return e;
}

[[noreturn]] void invalid()
{
    throw oraError(4079, "invalid trigger specification");
}

} // namespace

CompoundBody readCompoundBody(std::string_view body, const Unit& header)
{
    Reader r(body);
    const auto& t = r.toks_;
    CompoundBody out;
    if (!r.word(0, "COMPOUND"))
        throw oraError(25029, "compound triggers should always start with keyword COMPOUND");
    if (!r.word(1, "TRIGGER"))
        invalid();
    std::vector<Replacement> edits;
    size_t i = 2;
    // The declarations run up to the first timing point.
    size_t words = 0;
    while (i < t.size() && t[i].kind != sql::TokenKind::End && r.timingAt(i, words) < 0)
        ++i;
    const bool declarations = i > 2;
    edits.push_back({ t[0].offset, t[1].endOffset, declarations ? "DECLARE" : "" });
    bool first = true;
    while (i < t.size()) {
        const int timing = r.timingAt(i, words);
        if (timing < 0)
            break;
        const size_t headerEnd = i + words;
        if (!r.word(headerEnd, "IS"))
            invalid();
        const unsigned bit = 1u << timing;
        if ((out.sections & bit) && !out.error)
            out.error = errorAt(body, t[i].offset, "PLS-00676: duplicate Timing Point section is not allowed");
        out.sections |= bit;
        edits.push_back({ t[i].offset, t[headerEnd].endOffset,
            std::string(first ? "BEGIN IF" : "ELSIF") + " TRG$TIMING = " + std::to_string(timing) + " THEN" });
        first = false;
        // The section's statements, up to END followed by its timing point's words.
        size_t j = headerEnd + 1;
        size_t endWords = 0;
        while (j < t.size() && t[j].kind != sql::TokenKind::End) {
            if (t[j].isWord("END") && r.timingAt(j + 1, endWords) >= 0)
                break;
            const bool statementLevel = timing == kBeforeStatement || timing == kAfterStatement;
            if (t[j].kind == sql::TokenKind::Bind
                && (t[j].text == header.referencingNew || t[j].text == header.referencingOld)) {
                if (statementLevel && !out.error)
                    out.error = errorAt(body, t[j].offset,
                        "PLS-00679: trigger binds not allowed in before/after statement section");
                if (t[j].text == header.referencingNew && timing != kBeforeRow && j + 3 < t.size()
                    && t[j + 1].kind == sql::TokenKind::Dot && t[j + 3].kind == sql::TokenKind::Assign)
                    throw oraError(4084, "cannot change NEW values for this trigger type");
            }
            ++j;
        }
        if (j >= t.size() || t[j].kind == sql::TokenKind::End)
            invalid();
        const int closing = r.timingAt(j + 1, endWords);
        if (closing != timing && !out.error)
            out.error = errorAt(body, t[j + 1].offset,
                std::string("PLS-00103: Encountered the symbol \"") + t[j + 1].text
                    + "\" when expecting one of the following: " + timingName(timing));
        const size_t semi = j + 1 + endWords;
        if (semi >= t.size() || t[semi].kind != sql::TokenKind::Semicolon)
            invalid();
        edits.push_back({ t[j].offset, t[semi].endOffset, "END;" });
        i = semi + 1;
    }
    if (out.sections == 0)
        invalid();
    // END [trigger name] ;
    if (!r.word(i, "END"))
        invalid();
    size_t k = i + 1;
    if (k < t.size() && (t[k].kind == sql::TokenKind::Identifier || t[k].kind == sql::TokenKind::QuotedIdentifier)
        && t[k].kind != sql::TokenKind::End)
        ++k;
    if (k >= t.size() || t[k].kind != sql::TokenKind::Semicolon)
        invalid();
    if (k + 1 < t.size() && t[k + 1].kind != sql::TokenKind::End)
        invalid();
    edits.push_back({ t[i].offset, t[k].endOffset, "END IF; END;" });

    std::string text;
    int at = 0;
    for (const Replacement& e : edits) {
        text.append(body.substr(static_cast<size_t>(at), static_cast<size_t>(e.begin - at)));
        text += e.text;
        at = e.end;
    }
    out.blockText = text;
    return out;
}

void checkCompoundTarget(unsigned sections, bool onView)
{
    const unsigned insteadOf = 1u << kInsteadOfRow;
    if (onView && (sections & ~insteadOf) != 0)
        throw oraError(25001, "cannot create this trigger type on views");
    if (!onView && (sections & insteadOf) != 0)
        throw oraError(25002, "cannot create INSTEAD OF triggers on tables");
}

} // namespace engine::plsql
