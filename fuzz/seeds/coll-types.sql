DECLARE
  l sc_nums := sc_nums(1, 2, 3);
BEGIN
  l.EXTEND;
  l(4) := l(1) + l.COUNT;
  l.DELETE(2);
END;
/
DECLARE
  v sys.odcinumberlist := sys.odcinumberlist();
BEGIN
  v.EXTEND(2);
  v.TRIM;
END;
/
SELECT column_value FROM TABLE(sys.odcinumberlist(1, 2, 3))
/
SELECT column_value FROM TABLE(odcivarchar2list('a', 'b')) t WHERE t.column_value > 'a'
/
SELECT * FROM TABLE(sc_nums(5, NULL, 7))
/
DECLARE
  l sc_nums := sc_nums(4, 2);
  n NUMBER;
BEGIN
  EXECUTE IMMEDIATE 'SELECT SUM(column_value) FROM TABLE(:l)' INTO n USING l;
END;
/
DECLARE
  c SYS_REFCURSOR;
  l sys.odcidatelist := sys.odcidatelist(SYSDATE);
BEGIN
  OPEN c FOR 'SELECT column_value FROM TABLE(:x)' USING l;
  CLOSE c;
END;
/
SELECT procedure_name, pipelined, deterministic, parallel, result_cache FROM user_procedures
/
CREATE OR REPLACE FUNCTION sc_f(n NUMBER) RETURN sc_nums PIPELINED DETERMINISTIC IS
BEGIN
  PIPE ROW (n);
  RETURN;
END;
/
SELECT column_value FROM TABLE(pl_endless) WHERE ROWNUM <= 3
/
CREATE OR REPLACE FUNCTION pl_f RETURN sc_nums PIPELINED IS
BEGIN
  LOOP
    PIPE ROW (1);
  END LOOP;
EXCEPTION
  WHEN NO_DATA_NEEDED THEN
    NULL;
END;
