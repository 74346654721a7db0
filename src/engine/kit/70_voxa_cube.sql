-- VOXA.FILL_ETL_MDW: the cube job ("begin voxa.FILL_ETL_MDW('<company>', 'TRUE'); end;", every night). It sums the
-- company's order lines per month and product into VOXA.ETL_MDW_SALES, which the analysts' cube reads, and notes
-- each run in VOXA.ETL_MDW_RUNS. With 'TRUE' every month is filled anew, otherwise only the current one.
-- The demo's company is DEMO (aiOrganizationBPI); another company is refused (ORA-20181).
--
-- Each run is a process of the cube's history (16_servis_cube_history.sql): its row in ZGODOVINA_LOG says "I" while
-- it runs and ends "O", or "N" when a step failed; each step writes a history row and sends its counter ("2/4") on
-- the pipe VEXO_KOCKA_MESS. Before each step the fill looks at USTAVIPROCES: "D" stops it with status "U".
-- KOCKA_PARAM.PAVZA makes it wait that many seconds after each step.

CONNECT VOXA/VOXA

CREATE TABLE VOXA.ETL_MDW_SALES (
  COMPANY    VARCHAR2(20) NOT NULL,
  PERIOD     VARCHAR2(7) NOT NULL,
  PRODUCT_ID NUMBER(10) NOT NULL,
  QUANTITY   NUMBER(14,3) NOT NULL,
  AMOUNT     NUMBER(16,2) NOT NULL,
  CONSTRAINT ETL_MDW_SALES_PK PRIMARY KEY (COMPANY, PERIOD, PRODUCT_ID)
);
COMMENT ON TABLE VOXA.ETL_MDW_SALES IS 'Sales per month and product for the cube';

CREATE TABLE VOXA.ETL_MDW_RUNS (
  COMPANY     VARCHAR2(20) NOT NULL,
  RUN_START   DATE NOT NULL,
  RUN_END     DATE,
  FULL_FILL   CHAR(1) NOT NULL,
  ROWS_FILLED NUMBER(10)
);
COMMENT ON TABLE VOXA.ETL_MDW_RUNS IS 'Runs of the cube job';

CREATE OR REPLACE PROCEDURE VOXA.FILL_ETL_MDW(pCompany IN VARCHAR2, pFull IN VARCHAR2) IS
  VEXO_VERSION CONSTANT VARCHAR2(10) := 'V03.06';
  cSteps     CONSTANT PLS_INTEGER := 4;
  vCompany   VARCHAR2(20) := UPPER(TRIM(pCompany));
  vFull      CHAR(1) := 'N';
  vFrom      VARCHAR2(7) := '0000-00';
  vStart     DATE := SYSDATE;
  vKnown     NUMBER;
  vRows      NUMBER := 0;
  vProces    NUMBER;
  vErrors    PLS_INTEGER := 0;
  vPause     NUMBER;
  vStop      CHAR(1);
  vStep      VARCHAR2(30);
  vActivity  VARCHAR2(60);
  vStepStart DATE;
  vCustomers NUMBER;
  vSent      INTEGER;

  -- One row of the history: the step, when it began, what it filled and how it ended.
  PROCEDURE history(pStep IN VARCHAR2, pBegan IN DATE, pActivity IN VARCHAR2, pStatus IN VARCHAR2) IS
  BEGIN
    INSERT INTO VEXO_SERVIS.ZGODOVINA (ZGODOVINA_ID, PROCES_ID, PROCES, DATUM, CAS, AKTIVNOST, STATUS)
    VALUES (VEXO_SERVIS.ZGODOVINA_SEQ.NEXTVAL, vProces, pStep, pBegan, ROUND((SYSDATE - pBegan) * 1440), pActivity,
            pStatus);
  END history;

  -- The process ends: its status, whether it was done only in part, and the LOGOUT row.
  PROCEDURE finish(pStatus IN VARCHAR2, pPart IN VARCHAR2) IS
  BEGIN
    UPDATE VEXO_SERVIS.ZGODOVINA_LOG
       SET STATUS = pStatus, DELNOIZVEDENO = pPart, TRENUTNOSTANJEPROCESA = NULL, DATUMDO = SYSDATE
     WHERE PROCES_ID = vProces;
    history('LOGOUT', SYSDATE, NULL, NULL);
    COMMIT;
  END finish;
BEGIN
  -- The process is in the log, running, before any step, so the window can follow it from the start.
  SELECT NVL(MAX(PROCES_ID), 0) + 1 INTO vProces FROM VEXO_SERVIS.ZGODOVINA_LOG;
  INSERT INTO VEXO_SERVIS.ZGODOVINA_LOG (PROCES_ID, PODJETJE, STATUS, DELNOIZVEDENO, TRENUTNOSTANJEPROCESA, DATUMOD,
                                         USTAVIPROCES)
  VALUES (vProces, vCompany, 'I', 'N', 'LOGIN', vStart, 'N');
  history('LOGIN', vStart, NULL, NULL);
  COMMIT;
  SELECT NVL(MAX(PAVZA), 0) INTO vPause FROM VEXO_SERVIS.KOCKA_PARAM;

  SELECT COUNT(*) INTO vKnown FROM VOXA.PR107PAR
   WHERE ATTR_007 = 'aiOrganizationBPI' AND STAT_107 = '1' AND UPPER(VAL1_107) = vCompany;
  IF vKnown = 0 THEN
    history('PRIPRAVA', SYSDATE, NULL, 'NOK unknown company ' || SUBSTR(pCompany, 1, 100));
    finish('N', 'N');
    RAISE_APPLICATION_ERROR(-20181, 'FILL_ETL_MDW: unknown company ' || pCompany);
  END IF;
  IF UPPER(TRIM(pFull)) = 'TRUE' THEN
    vFull := 'D';
  ELSE
    vFrom := TO_CHAR(SYSDATE, 'YYYY-MM');
  END IF;

  FOR vStepNo IN 1 .. cSteps LOOP
    -- A stop requested from the cube window ends the process between two steps.
    SELECT USTAVIPROCES INTO vStop FROM VEXO_SERVIS.ZGODOVINA_LOG WHERE PROCES_ID = vProces;
    IF vStop = 'D' THEN
      finish('U', 'U');
      RETURN;
    END IF;
    vStep := CASE vStepNo WHEN 1 THEN 'PRIPRAVA' WHEN 2 THEN 'PRODAJA' WHEN 3 THEN 'KUPCI' ELSE 'ZAKLJUCEK' END;
    vActivity := CASE vStepNo WHEN 1 THEN 'ETL_MDW_SALES' WHEN 2 THEN 'ETL_MDW_SALES' WHEN 4 THEN 'ETL_MDW_RUNS' END;
    UPDATE VEXO_SERVIS.ZGODOVINA_LOG SET TRENUTNOSTANJEPROCESA = vStep WHERE PROCES_ID = vProces;
    COMMIT;
    vStepStart := SYSDATE;
    BEGIN
      IF vStepNo = 1 THEN
        DELETE FROM VOXA.ETL_MDW_SALES WHERE COMPANY = vCompany AND PERIOD >= vFrom;
      ELSIF vStepNo = 2 THEN
        INSERT INTO VOXA.ETL_MDW_SALES (COMPANY, PERIOD, PRODUCT_ID, QUANTITY, AMOUNT)
        SELECT vCompany, TO_CHAR(o.ORDER_DATE, 'YYYY-MM'), i.PRODUCT_ID, SUM(i.QUANTITY),
               SUM(ROUND(i.QUANTITY * i.PRICE * (100 - NVL(i.DISCOUNT, 0)) / 100, 2))
          FROM VOXA.ORDERS o, VOXA.ITEMS i
         WHERE i.ORDER_ID = o.ORDER_ID AND o.STATUS <> 'S' AND TO_CHAR(o.ORDER_DATE, 'YYYY-MM') >= vFrom
         GROUP BY TO_CHAR(o.ORDER_DATE, 'YYYY-MM'), i.PRODUCT_ID;
        vRows := SQL%ROWCOUNT;
      ELSIF vStepNo = 3 THEN
        SELECT COUNT(DISTINCT o.CUSTOMER_ID) INTO vCustomers FROM VOXA.ORDERS o
         WHERE TO_CHAR(o.ORDER_DATE, 'YYYY-MM') >= vFrom;
      ELSE
        INSERT INTO VOXA.ETL_MDW_RUNS (COMPANY, RUN_START, RUN_END, FULL_FILL, ROWS_FILLED)
        VALUES (vCompany, vStart, SYSDATE, vFull, vRows);
      END IF;
      history(vStep, vStepStart, vActivity, 'OK');
    EXCEPTION
      WHEN OTHERS THEN
        -- The step's own changes go; the history says why and the next step still runs.
        ROLLBACK;
        vErrors := vErrors + 1;
        history(vStep, vStepStart, vActivity, SUBSTR('NOK ' || SQLERRM, 1, 200));
    END;
    COMMIT;
    -- The counter for the cube window; nobody may be reading, so the send never waits.
    DBMS_PIPE.PACK_MESSAGE(TO_CHAR(vStepNo) || '/' || TO_CHAR(cSteps));
    vSent := DBMS_PIPE.SEND_MESSAGE('VEXO_KOCKA_MESS', 0);
    IF vPause > 0 THEN
      DBMS_LOCK.SLEEP(vPause);
    END IF;
  END LOOP;
  finish(CASE WHEN vErrors > 0 THEN 'N' ELSE 'O' END, 'N');
END FILL_ETL_MDW;
/
