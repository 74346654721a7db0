-- The parameter trigger of an installation: attribute names are kept as the application writes them, trimmed.
CREATE OR REPLACE TRIGGER VOXA.BTPR107PAR
BEFORE INSERT OR UPDATE ON VOXA.PR107PAR
FOR EACH ROW
DECLARE
  VEXO_VERSION CONSTANT VARCHAR2(10) := 'V05.03';
BEGIN
  :NEW.ATTR_007 := LTRIM(RTRIM(:NEW.ATTR_007));
END;
/
