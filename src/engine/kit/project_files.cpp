#include "engine/kit/project_files.h"

#include "engine/kit/kit.h"
#include "engine/kit/script.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>

namespace engine::kit {

namespace {

namespace fs = std::filesystem;

std::string upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

// The words of a statement's head, upper-cased: CREATE OR REPLACE PACKAGE BODY VOXA.PCKSEMAPHOR IS ...
std::vector<std::string> headWords(const std::string& text, size_t count)
{
    std::vector<std::string> words;
    size_t at = 0;
    while (words.size() < count && at < text.size()) {
        while (at < text.size() && (std::isspace(static_cast<unsigned char>(text[at])) || text[at] == '('))
            ++at;
        size_t end = at;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != '(')
            ++end;
        if (end > at)
            words.push_back(upper(text.substr(at, end - at)));
        at = end;
    }
    return words;
}

// The unit a CREATE OR REPLACE statement makes (its name without the owner); empty for any other statement.
std::string createdUnit(const std::string& text)
{
    const std::vector<std::string> w = headWords(text, 6);
    if (w.size() < 5 || w[0] != "CREATE" || w[1] != "OR" || w[2] != "REPLACE")
        return {};
    size_t name = 4;
    if (w[3] == "PACKAGE" && w[4] == "BODY")
        name = 5;
    else if (w[3] != "PACKAGE" && w[3] != "PROCEDURE" && w[3] != "FUNCTION" && w[3] != "TRIGGER")
        return {};
    if (name >= w.size())
        return {};
    const std::string& full = w[name];
    const size_t dot = full.rfind('.');
    return dot == std::string::npos ? full : full.substr(dot + 1);
}

std::string text(const Value& v)
{
    return v.kind == Value::Kind::Null ? std::string() : v.text;
}

void writeFile(const fs::path& file, const std::string& content)
{
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
    out.close();
    if (ec || !out)
        throw oraError(29285, "file write error (" + file.string() + ")");
}

} // namespace

std::string projectFilesDir(const std::string& databaseDir)
{
    return (fs::path(databaseDir) / "projects").string();
}

std::string unitFileText(const std::vector<KitFile>& files, const std::string& unitName)
{
    const std::string wanted = upper(unitName);
    std::string out;
    for (const KitFile& f : files) {
        const SplitResult split = splitScript(f.text);
        for (const ScriptStatement& st : split.statements)
            if (st.kind == ScriptStatement::Kind::PlSql && createdUnit(st.text) == wanted)
                out += st.text + "\n/\n";
    }
    return out;
}

void writeProjectFiles(Session& session, const std::vector<KitFile>& files, const std::string& dir)
{
    // The aliases' paths below #DRIVE, as folders under dir.
    std::map<std::string, fs::path> folders;
    {
        ExecResult r = session.execute("SELECT NAME, FILE_DIR FROM VEXO_UTIL.VEXO_PL WHERE PROJECT = 'DIRECTORY' "
                                       "AND POSITION = -1000");
        while (r.cursor && r.cursor->next()) {
            std::string path = text(r.cursor->value(1));
            if (upper(path).rfind("#DRIVE", 0) != 0)
                continue;
            std::replace(path.begin(), path.end(), '\\', '/');
            fs::path folder(dir);
            for (const fs::path& part : fs::path(path.substr(6)).relative_path())
                folder /= part;
            folders[upper(text(r.cursor->value(0)))] = folder;
        }
    }
    ExecResult rows = session.execute("SELECT NAME, FILE_DIR FROM VEXO_UTIL.VEXO_PL WHERE PROJECT <> 'DIRECTORY'");
    while (rows.cursor && rows.cursor->next()) {
        const std::string name = text(rows.cursor->value(0));
        const auto folder = folders.find(upper(text(rows.cursor->value(1))));
        if (name.empty() || folder == folders.end())
            continue;
        std::string content = unitFileText(files, name);
        if (content.empty())
            content = "-- " + name + ": a unit the application no longer installs; the file is kept for the record.\n";
        writeFile(folder->second / (upper(name) + ".SQL"), content);
    }
    std::vector<Bind> binds(1);
    binds[0].name = "DRIVE";
    binds[0].value = Value::fromText(dir);
    session.execute(
        "UPDATE VEXO_UTIL.VEXO_PL SET FILE_DIR = :DRIVE WHERE PROJECT = 'DIRECTORY' AND NAME = '#DRIVE'", binds);
    session.commit();
}

} // namespace engine::kit
