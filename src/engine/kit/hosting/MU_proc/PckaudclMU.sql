-- The audit server of an installation that shares its database: the audit units report their changes here.
CREATE OR REPLACE PACKAGE VOXA.PCKAUDITSERVER IS
  VEXO_VERSION CONSTANT VARCHAR2(10) := 'V05.03';

  -- Records one change of a table: I, U or D.
  PROCEDURE zapisi(pTabela IN VARCHAR2, pAkcija IN VARCHAR2);
  -- How many changes the session recorded.
  FUNCTION stevec RETURN NUMBER;
END PCKAUDITSERVER;
/
