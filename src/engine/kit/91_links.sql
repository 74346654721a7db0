-- The database link VEXOAUDT of VOXA: the way to the audit database. A link belongs to the user who creates it,
-- so VOXA makes it. The main window reads it from USER_DB_LINKS to find where the audit data live. The alias
-- VEXOAUDT names a database of that name beside this one; the demo does not make it, so a statement through the
-- link fails with ORA-12154 until such a database exists.

CONNECT VOXA/VOXA
CREATE DATABASE LINK VEXOAUDT CONNECT TO VEXO_AUDIT IDENTIFIED BY VEXO_AUDIT USING 'VEXOAUDT';

-- The database link KOCKA of VOXA: the way to the cube's history (16_servis_cube_history.sql). In the demo it leads
-- back to this database, as the schema that keeps the history. The cube window's link is the setting LinkKocka of
-- MONITOR.INI, KOCKA unless set.
CREATE DATABASE LINK KOCKA CONNECT TO VEXO_SERVIS IDENTIFIED BY VEXO_SERVIS USING 'DEMO';
