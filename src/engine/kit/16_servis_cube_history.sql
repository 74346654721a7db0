-- The cube's history, kept by VOXA.FILL_ETL_MDW in the schema VEXO_SERVIS, where the cube window reads it through
-- VOXA's database link KOCKA (91_links.sql), which leads back to this database as VEXO_SERVIS.
--
-- ZGODOVINA_LOG  one row per fill process: STATUS I running, O done, N done with errors, U stopped on request;
--                DELNOIZVEDENO P or U when the process was only partly done; TRENUTNOSTANJEPROCESA the step at
--                work; USTAVIPROCES D when a stop was requested (the fill stops before its next step)
-- ZGODOVINA      one row per step of a process (PROCES the step, CAS its duration in minutes, AKTIVNOST the table
--                it filled or null, STATUS OK or NOK with the error), and LOGIN and LOGOUT rows at its start and end
-- KOCKA_PARAM    one row: PAVZA, seconds the fill waits after each step (0; tests raise it to watch a run)
--
-- Four past processes: done, done with errors, stopped on request (partly done), and done yesterday night.

CREATE TABLE VEXO_SERVIS.ZGODOVINA_LOG (
  PROCES_ID             NUMBER(10) CONSTRAINT ZGODOVINA_LOG_PK PRIMARY KEY,
  PODJETJE              VARCHAR2(20),
  STATUS                CHAR(1) NOT NULL CONSTRAINT ZGODOVINA_LOG_STATUS_CK CHECK (STATUS IN ('I', 'O', 'N', 'U', 'P')),
  DELNOIZVEDENO         CHAR(1) DEFAULT 'N' NOT NULL,
  TRENUTNOSTANJEPROCESA VARCHAR2(100),
  DATUMOD               DATE NOT NULL,
  DATUMDO               DATE,
  USTAVIPROCES          CHAR(1) DEFAULT 'N' NOT NULL
);
COMMENT ON TABLE VEXO_SERVIS.ZGODOVINA_LOG IS 'Fill processes of the cube';

CREATE TABLE VEXO_SERVIS.ZGODOVINA (
  ZGODOVINA_ID NUMBER(10) CONSTRAINT ZGODOVINA_PK PRIMARY KEY,
  PROCES_ID    NUMBER(10) NOT NULL CONSTRAINT ZGODOVINA_LOG_FK REFERENCES VEXO_SERVIS.ZGODOVINA_LOG (PROCES_ID),
  PROCES       VARCHAR2(30) NOT NULL,
  DATUM        DATE NOT NULL,
  CAS          NUMBER(10) DEFAULT 0 NOT NULL,
  AKTIVNOST    VARCHAR2(60),
  STATUS       VARCHAR2(200)
);
CREATE INDEX VEXO_SERVIS.ZGODOVINA_PROCES_I ON VEXO_SERVIS.ZGODOVINA (PROCES_ID);
COMMENT ON TABLE VEXO_SERVIS.ZGODOVINA IS 'Steps of the cube''s fill processes';

CREATE SEQUENCE VEXO_SERVIS.ZGODOVINA_SEQ START WITH 100;

CREATE TABLE VEXO_SERVIS.KOCKA_PARAM (
  PAVZA NUMBER(6) DEFAULT 0 NOT NULL
);
COMMENT ON TABLE VEXO_SERVIS.KOCKA_PARAM IS 'Settings of the cube''s fill';
INSERT INTO VEXO_SERVIS.KOCKA_PARAM (PAVZA) VALUES (0);

INSERT INTO VEXO_SERVIS.ZGODOVINA_LOG
VALUES (1, 'DEMO', 'O', 'N', NULL, TRUNC(SYSDATE) - 4 + 23.9 / 24, TRUNC(SYSDATE) - 3 + 1.5 / 24, 'N');
INSERT INTO VEXO_SERVIS.ZGODOVINA_LOG
VALUES (2, 'DEMO', 'N', 'N', NULL, TRUNC(SYSDATE) - 3 + 23.9 / 24, TRUNC(SYSDATE) - 2 + 1.2 / 24, 'N');
INSERT INTO VEXO_SERVIS.ZGODOVINA_LOG
VALUES (3, 'DEMO', 'U', 'U', 'PRODAJA', TRUNC(SYSDATE) - 2 + 23.9 / 24, TRUNC(SYSDATE) - 1 + 0.4 / 24, 'D');
INSERT INTO VEXO_SERVIS.ZGODOVINA_LOG
VALUES (4, 'DEMO', 'O', 'N', NULL, TRUNC(SYSDATE) - 1 + 23.9 / 24, TRUNC(SYSDATE) + 1.4 / 24, 'N');

-- Steps of each process: PROCES, minutes, activity, status (the second process failed in its third step).
INSERT INTO VEXO_SERVIS.ZGODOVINA (ZGODOVINA_ID, PROCES_ID, PROCES, DATUM, CAS, AKTIVNOST, STATUS)
SELECT p.PROCES_ID * 10 + s.KORAK, p.PROCES_ID, s.PROCES, p.DATUMOD + s.ODMIK / 1440, s.CAS, s.AKTIVNOST,
       CASE WHEN p.PROCES_ID = 2 AND s.KORAK = 3 THEN 'NOK ORA-01400: cannot insert NULL into ("VOXA"."ETL_MDW_SALES"."QUANTITY")'
            WHEN s.PROCES IN ('LOGIN', 'LOGOUT') THEN NULL ELSE 'OK' END
  FROM VEXO_SERVIS.ZGODOVINA_LOG p,
       (SELECT LEVEL KORAK,
               DECODE(LEVEL, 1, 'LOGIN', 2, 'PRIPRAVA', 3, 'PRODAJA', 4, 'KUPCI', 5, 'ZAKLJUCEK', 'LOGOUT') PROCES,
               DECODE(LEVEL, 1, 0, 2, 0, 3, 4, 4, 79, 5, 80, 96) ODMIK,
               DECODE(LEVEL, 1, 0, 2, 4, 3, 75, 4, 1, 5, 16, 0) CAS,
               DECODE(LEVEL, 2, 'ETL_MDW_SALES', 3, 'ETL_MDW_SALES', 5, 'ETL_MDW_RUNS') AKTIVNOST
          FROM DUAL CONNECT BY LEVEL <= 6) s
 WHERE p.PROCES_ID <> 3 OR s.KORAK <= 2 OR s.KORAK = 6;

-- The fill writes the history as the application's owner.
GRANT SELECT, INSERT, UPDATE ON VEXO_SERVIS.ZGODOVINA_LOG TO VOXA;
GRANT SELECT, INSERT ON VEXO_SERVIS.ZGODOVINA TO VOXA;
GRANT SELECT ON VEXO_SERVIS.ZGODOVINA_SEQ TO VOXA;
GRANT SELECT ON VEXO_SERVIS.KOCKA_PARAM TO VOXA;
