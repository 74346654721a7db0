#include "deploy/hostingstatements.h"

#include "deploy/scriptexec.h"

#include <QSet>

namespace deploy {

namespace {

// Oracle's reserved words: none of them can be an unquoted name.
const QSet<QString>& reservedWords()
{
    static const QSet<QString> words = [] {
        QSet<QString> s;
        for (const char* w : { "ACCESS", "ADD", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "AUDIT", "BETWEEN", "BY",
                 "CHAR", "CHECK", "CLUSTER", "COLUMN", "COMMENT", "COMPRESS", "CONNECT", "CREATE", "CURRENT", "DATE",
                 "DECIMAL", "DEFAULT", "DELETE", "DESC", "DISTINCT", "DROP", "ELSE", "EXCLUSIVE", "EXISTS", "FILE",
                 "FLOAT", "FOR", "FROM", "GRANT", "GROUP", "HAVING", "IDENTIFIED", "IMMEDIATE", "IN", "INCREMENT",
                 "INDEX", "INITIAL", "INSERT", "INTEGER", "INTERSECT", "INTO", "IS", "LEVEL", "LIKE", "LOCK", "LONG",
                 "MAXEXTENTS", "MINUS", "MLSLABEL", "MODE", "MODIFY", "NOAUDIT", "NOCOMPRESS", "NOT", "NOWAIT", "NULL",
                 "NUMBER", "OF", "OFFLINE", "ON", "ONLINE", "OPTION", "OR", "ORDER", "PCTFREE", "PRIOR", "PRIVILEGES",
                 "PUBLIC", "RAW", "RENAME", "RESOURCE", "REVOKE", "ROW", "ROWID", "ROWNUM", "ROWS", "SELECT", "SESSION",
                 "SET", "SHARE", "SIZE", "SMALLINT", "START", "SUCCESSFUL", "SYNONYM", "SYSDATE", "TABLE", "THEN", "TO",
                 "TRIGGER", "UID", "UNION", "UNIQUE", "UPDATE", "USER", "VALIDATE", "VALUES", "VARCHAR", "VARCHAR2",
                 "VIEW", "WHENEVER", "WHERE", "WITH" })
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return words;
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

QString quotedPassword(const QString& password)
{
    return QLatin1Char('"') + password + QLatin1Char('"');
}

const QString hiddenPassword = QStringLiteral("\"********\"");

QString withoutLineEnd(QString line)
{
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

} // namespace

bool isSimpleIdentifier(const QString& name)
{
    if (name.isEmpty() || name.size() > 30 || !isAsciiLetter(name.at(0)))
        return false;
    for (QChar c : name)
        if (!isAsciiLetter(c) && !c.isDigit() && c != QLatin1Char('_') && c != QLatin1Char('$')
            && c != QLatin1Char('#'))
            return false;
    return !reservedWords().contains(name.toUpper());
}

ValueProblem checkUserName(const QString& name)
{
    if (name.trimmed().isEmpty())
        return ValueProblem::Empty;
    return isSimpleIdentifier(name) ? ValueProblem::Ok : ValueProblem::NotIdentifier;
}

ValueProblem checkPassword(const QString& password)
{
    if (password.isEmpty())
        return ValueProblem::Empty;
    if (password.contains(QLatin1Char('"')) || password.contains(QChar(0)))
        return ValueProblem::QuoteInPassword;
    if (password.contains(QLatin1Char('\n')) || password.contains(QLatin1Char('\r')))
        return ValueProblem::LineBreakInPassword;
    return ValueProblem::Ok;
}

QList<DdlStatement> schemaUserStatements(const QString& user, const QString& password)
{
    const QString create = QStringLiteral("CREATE USER ") + user + QStringLiteral(" IDENTIFIED BY %1")
        + QStringLiteral(" default tablespace voxa_pr  temporary tablespace temp");
    const QString roles = QStringLiteral("GRANT CONNECT,ZDR,DBA TO ") + user;
    const QString rights = QLatin1String(schemaPrivilegePrefix) + user;
    return {
        { create.arg(quotedPassword(password)), create.arg(hiddenPassword) },
        { roles, roles },
        { rights, rights },
    };
}

DdlStatement alterPassword(const QString& user, const QString& password)
{
    const QString text = QStringLiteral("ALTER USER ") + user + QStringLiteral(" IDENTIFIED BY %1");
    return { text.arg(quotedPassword(password)), text.arg(hiddenPassword) };
}

DdlStatement createEndUser(const QString& name)
{
    const QString text = QStringLiteral("create user ") + name + QStringLiteral(" identified by %1")
        + QStringLiteral(" default tablespace voxa_pr  temporary tablespace temp");
    return { text.arg(quotedPassword(name)), text.arg(hiddenPassword) };
}

DdlStatement grantConnect(const QString& name)
{
    const QString text = QStringLiteral("grant connect to ") + name;
    return { text, text };
}

DdlStatement dropUser(const QString& name)
{
    const QString text = QStringLiteral("DROP USER ") + name;
    return { text, text };
}

NewInstallation newInstallationDefaults(std::optional<int> largestIndex, const QString& largestInstance)
{
    NewInstallation n;
    n.index = largestIndex.value_or(0) + 1;
    n.instance = largestInstance;
    n.userName = QStringLiteral("VZAS") + QString::number(n.index);
    n.userVoxa = n.userName;
    n.userBildor = QStringLiteral("BZAS") + QString::number(n.index);
    return n;
}

QString groupRole(const QString& userVoxa)
{
    return QStringLiteral("G") + userVoxa.mid(1);
}

QString endUserName(int installationIndex, const QString& applicationUser)
{
    const QString name = (QStringLiteral("V") + QString::number(installationIndex) + applicationUser).toUpper();
    return isSimpleIdentifier(name) ? name : QString();
}

QString compileStatement(const QString& type, const QString& owner, const QString& name)
{
    QString kind = type.trimmed().toUpper();
    QString suffix;
    if (kind == QLatin1String("PACKAGE")) {
        suffix = QStringLiteral("PACKAGE");
    } else if (kind == QLatin1String("PACKAGE BODY")) {
        kind = QStringLiteral("PACKAGE");
        suffix = QStringLiteral("BODY");
    }
    QString text = QStringLiteral("ALTER ") + kind + QLatin1Char(' ') + sqlName(owner) + QLatin1Char('.')
        + sqlName(name) + QStringLiteral(" COMPILE");
    if (!suffix.isEmpty())
        text += QLatin1Char(' ') + suffix;
    return text;
}

QString triggerDefinition(const QString& description, const QString& whenClause, const QString& body)
{
    QString text
        = QStringLiteral("CREATE OR REPLACE TRIGGER ") + withoutLineEnd(description.trimmed()) + QLatin1Char('\n');
    if (!whenClause.trimmed().isEmpty())
        text += QStringLiteral("WHEN (") + whenClause.trimmed() + QStringLiteral(")\n");
    return text + withoutLineEnd(body);
}

QString viewDefinition(const QString& viewName, const QString& text)
{
    return QStringLiteral("CREATE OR REPLACE VIEW ") + sqlName(viewName) + QStringLiteral(" AS ") + text.trimmed();
}

QString sourceDefinition(const QStringList& lines)
{
    QStringList out;
    out.reserve(lines.size());
    for (const QString& line : lines)
        out << withoutLineEnd(line);
    return QStringLiteral("CREATE OR REPLACE ") + out.join(QLatin1Char('\n'));
}

const char* const groupRightsBlock = R"(DECLARE
  vUporabnik VARCHAR2(30) := :vUporabnik;
  vGrupa     VARCHAR2(31) := :grupa;
  vVoxa      VARCHAR2(30) := :userVoxa;
  vBildor    VARCHAR2(30) := :userBildor;
  vNaredi    VARCHAR2(10) := :narediGrupe;
  vIndex     NUMBER := :userIndex;
  vNapake    NUMBER := 0;
  FUNCTION obstaja(pUporabnik VARCHAR2) RETURN BOOLEAN IS
    vStevilo NUMBER;
  BEGIN
    SELECT COUNT(*) INTO vStevilo FROM ALL_USERS WHERE USERNAME = pUporabnik;
    RETURN vStevilo > 0;
  END;
  PROCEDURE izvedi(pStavek VARCHAR2) IS
  BEGIN
    EXECUTE IMMEDIATE pStavek;
  EXCEPTION
    WHEN OTHERS THEN
      -- the group exists already, or the role was not held: nothing was left undone
      IF SQLCODE NOT IN (-1921, -1951) THEN
        vNapake := vNapake + 1;
      END IF;
  END;
BEGIN
  IF INSTR(vNaredi, 'G') > 0 THEN
    izvedi('CREATE ROLE ' || vGrupa);
    izvedi('GRANT ' || vGrupa || ' TO ' || vVoxa);
    izvedi('GRANT VGRUPA TO ' || vVoxa);
    izvedi('REVOKE ZDR FROM ' || vVoxa);
    -- A second schema user that was never made (no password was given) gets nothing.
    IF vBildor IS NOT NULL AND obstaja(vBildor) THEN
      izvedi('GRANT ' || vGrupa || ' TO ' || vBildor);
      izvedi('GRANT VGRUPA TO ' || vBildor);
      izvedi('REVOKE ZDR FROM ' || vBildor);
    END IF;
  END IF;
  IF INSTR(vNaredi, 'X') > 0 THEN
    FOR o IN (SELECT OBJECT_NAME, OBJECT_TYPE FROM ALL_OBJECTS
               WHERE OWNER = vUporabnik
                 AND OBJECT_TYPE IN ('TABLE', 'PROCEDURE', 'FUNCTION', 'PACKAGE', 'VIEW')
                 AND OBJECT_NAME <> 'PCKSEMAPHORSERVER'
               ORDER BY OBJECT_TYPE, OBJECT_NAME) LOOP
      IF o.OBJECT_TYPE IN ('TABLE', 'VIEW') THEN
        izvedi('GRANT ALL ON "' || vUporabnik || '"."' || o.OBJECT_NAME || '" TO ' || vGrupa);
      ELSE
        izvedi('GRANT EXECUTE ON "' || vUporabnik || '"."' || o.OBJECT_NAME || '" TO ' || vGrupa);
      END IF;
    END LOOP;
  END IF;
  IF INSTR(vNaredi, 'U') > 0 THEN
    FOR u IN (SELECT USERNAME FROM VEXO_UTIL.VEXO_INST_USERS WHERE USERINDEX = vIndex ORDER BY USERNAME) LOOP
      izvedi('GRANT ' || vGrupa || ' TO "' || u.USERNAME || '"');
      izvedi('GRANT VGRUPA TO "' || u.USERNAME || '"');
    END LOOP;
  END IF;
  :napake := vNapake;
END;)";

const char* const scriptTableCopyBlock = R"(DECLARE
  vUpor    VARCHAR2(30) := :upor;
  vTabel   NUMBER;
  vStevilo NUMBER := 0;
BEGIN
  SELECT COUNT(*) INTO vTabel FROM USER_TABLES WHERE TABLE_NAME = 'VEXO_EXS';
  IF vTabel = 0 THEN
    :prepisano := -1;
    RETURN;
  END IF;
  FOR r IN (SELECT SCRIPT_NAME, SCRIPT_COUNTER, SCRIPT_STAT, SCRIPT_CONT, SCRIPT_ERR FROM VEXO_EXS) LOOP
    INSERT INTO VEXO_UTIL.VEXO_EXS
      (SCRIPT_NAME, SCRIPT_COUNTER, SCRIPT_STAT, SCRIPT_CONT, SCRIPT_ERR, SCRIPT_OWNER, SCRIPT_DATE)
    VALUES (r.SCRIPT_NAME, r.SCRIPT_COUNTER, r.SCRIPT_STAT, r.SCRIPT_CONT, r.SCRIPT_ERR, vUpor, SYSDATE);
    vStevilo := vStevilo + 1;
  END LOOP;
  COMMIT;
  EXECUTE IMMEDIATE 'DROP TABLE VEXO_EXS';
  COMMIT;
  :prepisano := vStevilo;
END;)";

QStringList auditFileNames()
{
    return { QStringLiteral("bt107par.sql"), QStringLiteral("PckaudclMU.sql"), QStringLiteral("PcbaudclMU.sql"),
        QStringLiteral("au101up0.sql"), QStringLiteral("AU210REQ.sql"), QStringLiteral("au231con.sql"),
        QStringLiteral("au232po0.sql"), QStringLiteral("au260ak0.sql"), QStringLiteral("AU262ST0.SQL"),
        QStringLiteral("AU267PS0.SQL"), QStringLiteral("au500DG0.sql"), QStringLiteral("au500HC0.SQL"),
        QStringLiteral("au500lab.sql"), QStringLiteral("au513pb0.sql") };
}

ImportLogNames importLogNames(const QString& userVoxa)
{
    return { userVoxa + QStringLiteral(".log"), QStringLiteral("b") + userVoxa.mid(1) + QStringLiteral(".log") };
}

} // namespace deploy
