CREATE OR REPLACE PACKAGE BODY VOXA.PCKAUDITSERVER IS
  VEXO_VERSION_BODY CONSTANT VARCHAR2(10) := 'V05.03';
  gStevec NUMBER := 0;

  PROCEDURE zapisi(pTabela IN VARCHAR2, pAkcija IN VARCHAR2) IS
  BEGIN
    IF pTabela IS NOT NULL AND pAkcija IN ('I', 'U', 'D') THEN
      gStevec := gStevec + 1;
    END IF;
  END zapisi;

  FUNCTION stevec RETURN NUMBER IS
  BEGIN
    RETURN gStevec;
  END stevec;
END PCKAUDITSERVER;
/
