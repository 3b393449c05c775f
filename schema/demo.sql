-- Demo data set: one branch with a clerk, a head-office clerk, the portal user, three clients
-- with trading contracts, cash accounts and holdings, securities on a domestic and a foreign
-- market with prices, currencies and rates, tariffs and the code lists the order screens read:
-- enough to log in and walk a buy order from a branch package to the order book.
-- Loaded only on request. The demo users' password is "Demo.2026" (Argon2id hashes below);
-- it is valid for the password policy's days from the load (:TODAY).
-- Parameters bound by the installer: :TODAY, :NOW.

------------------------------------------------------------------------------------------
-- Organisation, persons, users and rights
------------------------------------------------------------------------------------------

INSERT INTO ORG (SFORG, KRT, NZV, MST, FAX, SFOSB) VALUES (2, 'PO1', 'Poslovalnica Center', 'Ljubljana', '01 000 00 01', 2);

-- The brokerage house (the default contract party 2), a bank, the clerks, issuers, a foreign
-- intermediary and three clients.
INSERT INTO OSB (SFOSB, NZV, IME, NSL, PST, MST, SFSOS, SFDRZ, SFDRZNSL, KRT, DVS, AKT)
VALUES (2, 'DEMO BORZNOPOSREDNIŠKA HIŠA D.D.', '', 'Trg republike 1', '1000', 'Ljubljana', 'P', 'S', 'S', 'DEMOBPH', '10000001', 'D');
INSERT INTO OSB (SFOSB, NZV, IME, NSL, PST, MST, SFSOS, SFDRZ, SFDRZNSL, KRT, DVS, SWIFT, AKT)
VALUES (3, 'DEMO BANKA D.D.', '', 'Slovenska cesta 1', '1000', 'Ljubljana', 'B', 'S', 'S', 'DEMOBANKA', '10000002', 'DEMOSI2X', 'D');
INSERT INTO OSB (SFOSB, NZV, IME, SFSOS, SFDRZ, AKT) VALUES (4, 'NOVAK', 'JANEZ', 'F', 'S', 'D');
INSERT INTO OSB (SFOSB, NZV, IME, SFSOS, SFDRZ, AKT) VALUES (5, 'KOVAČ', 'ANA', 'F', 'S', 'D');
INSERT INTO OSB (SFOSB, NZV, IME, SFSOS, SFDRZ, AKT) VALUES (6, 'PORTAL', 'INTERNET', 'F', 'S', 'D');
INSERT INTO OSB (SFOSB, NZV, IME, SFSOS, SFDRZ, AKT) VALUES (20, 'DEMO FARMACIJA D.D.', '', 'P', 'S', 'D');
INSERT INTO OSB (SFOSB, NZV, IME, SFSOS, SFDRZ, AKT) VALUES (21, 'DEMO ENERGIJA D.D.', '', 'P', 'S', 'D');
INSERT INTO OSB (SFOSB, NZV, IME, SFSOS, SFDRZ, AKT) VALUES (22, 'DEMO INDUSTRIE AG', '', 'P', 'A', 'D');
INSERT INTO OSB (SFOSB, NZV, IME, SFSOS, SFDRZ, AKT) VALUES (23, 'DEMO BROKER AG', '', 'P', 'A', 'D');
INSERT INTO OSB (SFOSB, NZV, IME, NSL, PST, MST, SFSOS, SFDRZ, SFDRZNSL, ROJ, ROJMST, ROJSFDRZ, MTS, DVS,
                 SFOSD, STOSD, OSDDANZPD, KRTBNK, EMAIL, TEL, DRZAVLJANSTVO, SFSGS, IZOBRAZBA, POKLIC, AKT)
VALUES (10, 'HORVAT', 'MARKO', 'Cankarjeva 10', '1000', 'Ljubljana', 'F', 'S', 'S', TO_DATE('05/14/1980','mm/dd/yyyy'),
        'Ljubljana', 'S', '1405980500123', '12345678', '1', '001234567', TO_DATE('12/31/2030','mm/dd/yyyy'),
        '100001', 'marko.horvat@example.com', '041 000 001', 'S', 'P', 'Univerzitetna', 'Inženir', 'D');
INSERT INTO OSB (SFOSB, NZV, IME, NSL, PST, MST, SFSOS, SFDRZ, SFDRZNSL, ROJ, ROJMST, ROJSFDRZ, MTS, DVS,
                 SFOSD, STOSD, OSDDANZPD, KRTBNK, EMAIL, TEL, DRZAVLJANSTVO, SFSGS, IZOBRAZBA, POKLIC, AKT)
VALUES (11, 'ZUPAN', 'PETRA', 'Prešernova 5', '2000', 'Maribor', 'F', 'S', 'S', TO_DATE('11/02/1975','mm/dd/yyyy'),
        'Maribor', 'S', '0211975505321', '87654321', '2', 'PB0012345', TO_DATE('06/30/2031','mm/dd/yyyy'),
        '100002', 'petra.zupan@example.com', '041 000 002', 'S', 'P', 'Srednja šola', 'Ekonomistka', 'D');
INSERT INTO OSB (SFOSB, NZV, IME, NSL, PST, MST, SFSOS, SFDRZ, SFDRZNSL, MTS, DVS, DZ, KRTBNK, EMAIL, LEI,
                 LEI_VELJAVNOST, SFSGS, AKT)
VALUES (12, 'DEMO TRGOVINA D.O.O.', '', 'Dunajska cesta 100', '1000', 'Ljubljana', 'P', 'S', 'S', '1234567000',
        '55555555', 'D', '100003', 'info@example.com', '5299000DEMO00000TR01', TO_DATE('12/31/2030','mm/dd/yyyy'), 'P', 'D');

-- The bank's customer registry copy holds the same three clients, so that the client search
-- finds them and the take-over of a bank customer works.
INSERT INTO KOMITENT_PER (KLJ_ST, CLNT_ACTIV, CLNT_TYP, XNAME, MAT_ST, ID_NO, TAXNO, BIRTH_DTR, PLACE_BIR, KMT_NSL,
                          POST_AREA, POST_NAME, RES_COUNTRY, ORG_COUNTRY, EL_NSL, FORENAME1, DOC_TY, ID_CARDNO,
                          ID_CITY, ID_DATE, ID_END_DAT, CR_TLF_MOB, IPREMIUM)
VALUES ('100001', 'ACTIV', 'PER', 'HORVAT MARKO', '1405980500123', '1405980500123', '12345678',
        TO_DATE('05/14/1980','mm/dd/yyyy'), 'Ljubljana', 'Cankarjeva 10', '1000', 'Ljubljana', 'SI', 'SI',
        'marko.horvat@example.com', 'MARKO', 1, '001234567', 'Ljubljana', TO_DATE('01/10/2021','mm/dd/yyyy'),
        TO_DATE('12/31/2030','mm/dd/yyyy'), '041 000 001', 'N');
INSERT INTO KOMITENT_PER (KLJ_ST, CLNT_ACTIV, CLNT_TYP, XNAME, MAT_ST, ID_NO, TAXNO, BIRTH_DTR, PLACE_BIR, KMT_NSL,
                          POST_AREA, POST_NAME, RES_COUNTRY, ORG_COUNTRY, EL_NSL, FORENAME1, DOC_TY, ID_CARDNO,
                          ID_CITY, ID_DATE, ID_END_DAT, CR_TLF_MOB, IPREMIUM)
VALUES ('100002', 'ACTIV', 'PER', 'ZUPAN PETRA', '0211975505321', '0211975505321', '87654321',
        TO_DATE('11/02/1975','mm/dd/yyyy'), 'Maribor', 'Prešernova 5', '2000', 'Maribor', 'SI', 'SI',
        'petra.zupan@example.com', 'PETRA', 2, 'PB0012345', 'Maribor', TO_DATE('07/01/2021','mm/dd/yyyy'),
        TO_DATE('06/30/2031','mm/dd/yyyy'), '041 000 002', 'N');
INSERT INTO KOMITENT_CPY (KLJ_ST, CLNT_ACTIV, CLNT_TYP, XNAME, MAT_ST, TAXNO, KMT_NSL, POST_AREA, POST_NAME,
                          RES_COUNTRY, ORG_COUNTRY, EL_NSL, LEI, LEI_DAT)
VALUES ('100003', 'ACTIV', 'CPY', 'DEMO TRGOVINA D.O.O.', '1234567000', '55555555', 'Dunajska cesta 100', '1000',
        'Ljubljana', 'SI', 'SI', 'info@example.com', '5299000DEMO00000TR01', TO_DATE('12/31/2030','mm/dd/yyyy'));

-- Users (password "Demo.2026"): a branch clerk, a head-office clerk and the portal's user.
INSERT INTO USR (USR, SFOSB, SFBRK, SFDJV, LIMSFDJV, GSL, SFORG, DANSPRGSL, GSLNAP, AKT)
VALUES ('POSLOVALNICA', 4, 1, 'N', 'NUX', '$argon2id$v=19$m=65536,t=2,p=1$eo5aECrR/w6obC3AjY9lzw$qz8nzGJ/YkgESMn4xwRAT7dMx8uFiwG0lv8DoCRqY5s', 2, :TODAY, 0, 'D');
INSERT INTO USR (USR, SFOSB, SFDJV, LIMSFDJV, GSL, SFORG, DANSPRGSL, GSLNAP, AKT)
VALUES ('CENTRALA', 5, 'N', '', '$argon2id$v=19$m=65536,t=2,p=1$ocJ0Z2Mz2AbzTtO9PCfsXw$BitzztuDekaxSn4uXAqI7uEW+KwZXj8+Xy4zZE58/+o', 1, :TODAY, 0, 'D');
INSERT INTO USR (USR, SFOSB, SFDJV, LIMSFDJV, GSL, SFORG, DANSPRGSL, GSLNAP, AKT)
VALUES ('VAREDUZUR', 6, 'N', '', '$argon2id$v=19$m=65536,t=2,p=1$Vj4l+LZyxk9N01xxSixn/g$vT493ZrqVYKkIuNpxrxw8h2ZjZsaXgN6hiYIU6FYvpw', 1, :TODAY, 0, 'D');

INSERT INTO RGT (IDRGT, USR, SFRGT) VALUES (10, 'POSLOVALNICA', '063');
INSERT INTO RGT (IDRGT, USR, SFRGT) VALUES (11, 'POSLOVALNICA', '064');
INSERT INTO RGT (IDRGT, USR, SFRGT) VALUES (12, 'POSLOVALNICA', '221');
INSERT INTO RGT (IDRGT, USR, SFRGT) VALUES (13, 'POSLOVALNICA', '232');
INSERT INTO RGT (IDRGT, USR, SFRGT) VALUES (14, 'CENTRALA', '061');

INSERT INTO BRK (SFBRK, SFOSB, SFORG, KRT, NZV, KRTBIS, SFDEL) VALUES (1, 4, 2, 'JN', 'NOVAK JANEZ', 'B001', 'P');

------------------------------------------------------------------------------------------
-- Code lists
------------------------------------------------------------------------------------------

INSERT INTO DRZ (SFDRZ, NZV, AKT, ISOKODA, SFDRZBNK) VALUES ('S', 'SLOVENIJA', 'D', 'SI', '705');
INSERT INTO DRZ (SFDRZ, NZV, AKT, ISOKODA, SFDRZBNK) VALUES ('A', 'AVSTRIJA', 'D', 'AT', '040');
INSERT INTO DRZ (SFDRZ, NZV, AKT, ISOKODA, SFDRZBNK) VALUES ('D', 'NEMČIJA', 'D', 'DE', '276');

INSERT INTO SFSOS (SFSOS, NZV) VALUES ('F', 'Fizična oseba');
INSERT INTO SFSOS (SFSOS, NZV) VALUES ('P', 'Pravna oseba');
INSERT INTO SFSOS (SFSOS, NZV) VALUES ('B', 'Banka');

INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('SOS', 'F', 'FO', 'Fizična oseba', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('SOS', 'P', 'PO', 'Pravna oseba', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('SOS', 'B', 'BANKA', 'Banka', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('NRCTCJ', 'L', 'LIMIT', 'Limitirana cena', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('NRCTCJ', 'T', 'TRŽNO', 'Tržna cena', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('NRCTCJ', 'O', 'TR-LIM', 'Tržno do limita', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('NRCTCJ', 'I', 'ICEBERG', 'Ledena gora', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('NRCTCJ', 'p', 'PREUD', 'Po preudarku', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('NRCTRM', 'D', 'DNEVNO', 'Dnevno', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('NRCTRM', 'T', 'DATUM', 'Do datuma', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('NRCTRM', 'O', 'PREKLIC', 'Do preklica', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('NRCPGJ', 'F', 'FOK', 'Izvrši v celoti ali prekliči', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('NRCPGJ', 'C', 'IOC', 'Izvrši takoj ali prekliči', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('NRCPGJ', 'I', 'BREZ', 'Brez pogoja', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('NRCPGJ', 'm', 'MIN', 'Minimalna količina', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('NRCPGJ', 'L', 'STOP', 'Stop naročilo', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('PIR', 'N', 'NAVADNO', 'Navadno naročilo', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('ENT', 'E', 'EUR', 'EUR', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('ENT', '%', '%', 'Odstotek nominale', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('POS', 'N', 'N', 'Naložbe', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('POS', 'R', 'R', 'Računi', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('POS', 'S', 'S', 'Skladi', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('DEL', 'P', 'POSR', 'Borzni posrednik', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('SGS', 'P', 'PRIV', 'Privolitev', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('SGS', 'U', 'DELNA', 'Delna privolitev', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('SGS', 'R', 'ZAVR', 'Zavrnitev', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('SGS', 'N', 'NI', 'Ni podatka', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('PRO', 'N', 'NEPROF', 'Neprofesionalna stranka', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('PRO', 'P', 'PROF', 'Profesionalna stranka', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('PRI', 'N', 'NIZKO', 'Nizko tveganje', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('PRI', 'V', 'VISOKO', 'Visoko tveganje', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('OSD', '1', 'OI', 'Osebna izkaznica', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('OSD', '2', 'PL', 'Potni list', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('SPO', 'P', 'POOBL', 'Pooblaščenec', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('SPO', 'Z', 'ZAST', 'Zakoniti zastopnik', 'D');
INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('PPO', 'S', 'SPLOSNO', 'Splošno pooblastilo', 'D');

-- Allowed order conditions and the trading venue.
INSERT INTO TRADING_RES (SFTRX, NZV, AKT) VALUES ('MT', 'Borzni trg', 'D');
INSERT INTO SIFTCJPGJ (SFTCJ, SFPGJ, AKT) VALUES ('L', 'F', 'D');
INSERT INTO SIFTCJPGJ (SFTCJ, SFPGJ, AKT) VALUES ('L', 'C', 'D');
INSERT INTO SIFTCJPGJ (SFTCJ, SFPGJ, AKT) VALUES ('L', 'I', 'D');
INSERT INTO SIFTCJPGJ (SFTCJ, SFPGJ, AKT) VALUES ('T', 'I', 'D');
INSERT INTO SIFPGJIZV (NRCTCJ, NRCTRM, NRCPGJ, SFTRX) VALUES ('L', 'D', 'I', 'MT');
INSERT INTO SIFPGJIZV (NRCTCJ, NRCTRM, NRCPGJ, SFTRX) VALUES ('L', 'T', 'I', 'MT');
INSERT INTO SIFPGJIZV (NRCTCJ, NRCTRM, NRCPGJ, SFTRX) VALUES ('L', 'O', 'I', 'MT');
INSERT INTO SIFPGJIZV (NRCTCJ, NRCTRM, NRCPGJ, SFTRX) VALUES ('T', 'D', 'I', 'MT');

INSERT INTO KLAVZULA (KLAVZULAID, SFTIPKLAVZULE, TEKST)
VALUES (1, 'B', 'Naročilo se izvrši v skladu s politiko najboljšega izvrševanja naročil.');

INSERT INTO OBVESTILA (SIF, NAZIV) VALUES ('DEMO', 'Demo okolje: podatki so izmišljeni.');

------------------------------------------------------------------------------------------
-- Currencies, rates, instruments, markets, securities and prices
------------------------------------------------------------------------------------------

INSERT INTO VLT (SFVLT, KRT, NZV, DEC, AKT) VALUES ('E', 'EUR', 'Evro', 2, 'D');
INSERT INTO VLT (SFVLT, KRT, NZV, DEC, AKT) VALUES ('U', 'USD', 'Ameriški dolar', 2, 'D');
INSERT INTO VLT (SFVLT, KRT, NZV, DEC, AKT) VALUES ('S', 'SIT', 'Slovenski tolar', 2, 'N');
INSERT INTO VLN (SFVLN, SFVLT, DAN, TCJ, STV) VALUES ('0', 'U', TO_DATE('01/02/2025','mm/dd/yyyy'), 1.0350, 1);
INSERT INTO VLN (SFVLN, SFVLT, DAN, TCJ, STV) VALUES ('s', 'U', TO_DATE('01/02/2025','mm/dd/yyyy'), 1.0450, 1);
INSERT INTO VLN (SFVLN, SFVLT, DAN, TCJ, STV) VALUES ('S', 'U', TO_DATE('01/02/2025','mm/dd/yyyy'), 1.0250, 1);

-- The euro changeover record: euro ("E") from 1.1.2007, cash position 900.
INSERT INTO EUROOBD (OZNAKA, DANOD, DANDO, SFVLTFROM, SFVLTTO, SFVPFROM, SFVPTO, TCJVLT, TCJVLTFAKTOR)
VALUES ('ES', TO_DATE('01/01/2007','mm/dd/yyyy'), NULL, 'E', 'S', 900, 900, 239.64, 1);

INSERT INTO FIS (SFFIS, NZV) VALUES ('P', 'Vrednostni papirji');
INSERT INTO FIS (SFFIS, NZV) VALUES ('B', 'Bančni instrumenti');
INSERT INTO FIS (SFFIS, NZV) VALUES ('G', 'Denarna sredstva');
INSERT INTO FIN (SFFIN, NZV, SFLST, SFFIS) VALUES ('D', 'Delnice', 'L', 'P');
INSERT INTO FIN (SFFIN, NZV, SFLST, SFFIS) VALUES ('G', 'Denar', '', 'G');

-- Markets: 8 the domestic exchange (price steps apply), 9 a foreign exchange reached through
-- the intermediary contract 50.
INSERT INTO TRG (SFTRG, SFTRZ, SFDRZTRG, NZV, KRT, DEFAULTIDPOGPSR, TRG_VELJAVNOST, AKT)
VALUES (8, '2', 'S', 'DEMO BORZA LJUBLJANA', 'DBL', NULL, 90, 'D');
INSERT INTO TRG (SFTRG, SFTRZ, SFDRZTRG, NZV, KRT, DEFAULTIDPOGPSR, TRG_VELJAVNOST, AKT)
VALUES (9, '2', 'D', 'DEMO BORSE FRANKFURT', 'DBF', 50, 90, 'D');
INSERT INTO KTCKORAK (IDKTCKORAK, TIPGLVENT, TCJOD, KORAK, VELJADOINC) VALUES (1, 'V', 0, 0.01, NULL);
INSERT INTO KTCKORAK (IDKTCKORAK, TIPGLVENT, TCJOD, KORAK, VELJADOINC) VALUES (2, 'V', 100, 0.05, NULL);

INSERT INTO SFVP (SFVP, SFOSBIZD, SFFIN, SFGLVENT, SFVLN, KRT, NZV, GLVNMN, SFVLTNMN, ISIN, KRTKDD,
                  SFGLVENTTRG, CFI, NETPRIKAZ, PTCTCJOMJ)
VALUES (101, 20, 'D', 'E', '0', 'DFAR', 'DEMO FARMACIJA, redne delnice', 1, 'E', 'SI0031199901', 'DFAR', 'E', 'ESVUFR', 'D', 10);
INSERT INTO SFVP (SFVP, SFOSBIZD, SFFIN, SFGLVENT, SFVLN, KRT, NZV, GLVNMN, SFVLTNMN, ISIN, KRTKDD,
                  SFGLVENTTRG, CFI, NETPRIKAZ, PTCTCJOMJ)
VALUES (102, 21, 'D', 'E', '0', 'DENG', 'DEMO ENERGIJA, redne delnice', 1, 'E', 'SI0031199902', 'DENG', 'E', 'ESVUFR', 'D', 10);
INSERT INTO SFVP (SFVP, SFOSBIZD, SFFIN, SFGLVENT, SFVLN, KRT, NZV, GLVNMN, SFVLTNMN, ISIN, KRTKDD,
                  SFGLVENTTRG, CFI, NETPRIKAZ, IDPOGPSR)
VALUES (103, 22, 'D', 'E', '0', 'DIND', 'DEMO INDUSTRIE AG', 1, 'E', 'DE000DEMO001', 'DIND', 'E', 'ESVUFR', 'D', 50);
INSERT INTO SFVP (SFVP, SFOSBIZD, SFFIN, SFGLVENT, SFVLN, KRT, NZV, GLVNMN, SFVLTNMN, NETPRIKAZ)
VALUES (900, 2, 'G', 'E', '0', 'EUR', 'Denarna sredstva EUR', 1, 'E', 'N');

INSERT INTO KTC (SFKTC, SFVP, SFTRG, DAN, DANPRK) VALUES (1, 101, 8, TO_DATE('01/02/2020','mm/dd/yyyy'), NULL);
INSERT INTO KTC (SFKTC, SFVP, SFTRG, DAN, DANPRK) VALUES (2, 102, 8, TO_DATE('01/02/2020','mm/dd/yyyy'), NULL);
INSERT INTO KTC (SFKTC, SFVP, SFTRG, DAN, DANPRK) VALUES (3, 103, 9, TO_DATE('01/02/2020','mm/dd/yyyy'), NULL);
INSERT INTO VPKRO (SFVP, DAN, SFTRGVRD, SFVRD) VALUES (101, TO_DATE('01/02/2020','mm/dd/yyyy'), 8, '1');
INSERT INTO VPKRO (SFVP, DAN, SFTRGVRD, SFVRD) VALUES (102, TO_DATE('01/02/2020','mm/dd/yyyy'), 8, '1');
INSERT INTO VPKRO (SFVP, DAN, SFTRGVRD, SFVRD) VALUES (103, TO_DATE('01/02/2020','mm/dd/yyyy'), 9, '1');

INSERT INTO TCN (IDTCN, SFTRG, SFVP, DAN, DANSPR, TCJ, SPR, PRV, ZDN, TCJMIN, TCJMAX, PMTLOT, PMT1000)
VALUES (1, 8, 101, TO_DATE('01/02/2025','mm/dd/yyyy'), NULL, 125.50, 0.80, 124.50, 125.50, 124.00, 126.00, 1520, 190.76);
INSERT INTO TCN (IDTCN, SFTRG, SFVP, DAN, DANSPR, TCJ, SPR, PRV, ZDN, TCJMIN, TCJMAX, PMTLOT, PMT1000)
VALUES (2, 8, 102, TO_DATE('01/02/2025','mm/dd/yyyy'), NULL, 18.20, -0.55, 18.30, 18.20, 18.10, 18.40, 8400, 152.88);
INSERT INTO TCN (IDTCN, SFTRG, SFVP, DAN, DANSPR, TCJ, SPR, PRV, ZDN, TCJMIN, TCJMAX, PMTLOT, PMT1000)
VALUES (3, 9, 103, TO_DATE('01/02/2025','mm/dd/yyyy'), NULL, 45.10, 1.20, 44.60, 45.10, 44.50, 45.30, 30200, 1362.02);
INSERT INTO TECAJ_OMEJITVE (SFVP, CAS, TCJ) VALUES (101, TO_DATE('01/02/2025','mm/dd/yyyy'), 125.50);
INSERT INTO TECAJ_OMEJITVE (SFVP, CAS, TCJ) VALUES (102, TO_DATE('01/02/2025','mm/dd/yyyy'), 18.20);

------------------------------------------------------------------------------------------
-- Tariffs, contracts, cash accounts, client categories and holdings
------------------------------------------------------------------------------------------

INSERT INTO BNT (SFBNT, KRT, NZV, SFPMT, SFPVZ, DANOD, AKT) VALUES (1, 'STD', 'Standardna tarifa', 'N', 'P', TO_DATE('01/01/2020','mm/dd/yyyy'), 'D');
INSERT INTO BNT (SFBNT, KRT, NZV, SFPMT, SFPVZ, DANOD, AKT) VALUES (2, 'TUJ', 'Tarifa za tuje trge', 'N', 'P', TO_DATE('01/01/2020','mm/dd/yyyy'), 'D');
INSERT INTO PVZ (IDPVZ, SFBNT, DAN, DANDO, PMT, PVZMIN, PVZMAX, PVZVRDMIN, PVZVRDMAX, SFPVZLST)
VALUES (1, 1, TO_DATE('01/01/2020','mm/dd/yyyy'), NULL, 0, 0.5, 0.5, 5, 500, 'V');
INSERT INTO PVZ (IDPVZ, SFBNT, DAN, DANDO, PMT, PVZMIN, PVZMAX, PVZVRDMIN, PVZVRDMAX, SFPVZLST)
VALUES (2, 2, TO_DATE('01/01/2020','mm/dd/yyyy'), NULL, 0, 0.8, 0.8, 15, 800, 'V');
UPDATE INI SET SFBNT = 1, SFBNTTT = 2 WHERE IDINI = 1;

INSERT INTO SFPOG (SFPOG, KRT, NZV, SFPOGSRC, SFDJV, AKT) VALUES ('T', 'TRG', 'Pogodba o trgovanju', 'P', 'N', 'D');
INSERT INTO SFPOG (SFPOG, KRT, NZV, SFPOGSRC, SFDJV, AKT) VALUES ('S', 'SKL', 'Pogodba o trženju skladov', 'P', 'X', 'D');
INSERT INTO RCV (SFRCV, KRT, NZV, ST, SFKNT) VALUES ('Q', 'TRR', 'TRANSAKCIJSKI RAČUN', '01', 0);

-- The foreign intermediary (activity "A") for market 9.
INSERT INTO POG (IDPOG, SFOSBPOG, SFORG, SFOSB, SFDJV, KRT, KRTBIS, NZV, DANPOG, SFTRG, PTFVP, PTFGOT, POGDMC, POGTT, SFTAC)
VALUES (50, 2, 1, 23, 'A', 'A-2020/1', 'DBAG', 'DEMO BROKER AG', TO_DATE('01/02/2020','mm/dd/yyyy'), 9, 'D', 'D', 'N', 'D', 'C');
INSERT INTO POGPSRTRG (IDPOGPSR, SFTRG) VALUES (50, 9);

-- Trading contracts of the clients.
INSERT INTO POG (IDPOG, SFOSBPOG, SFORG, SFOSB, SFDJV, KRT, KRTKDD, NZV, DANPOG, SFRCN, PTFVP, PTFGOT, POGDMC, POGTT,
                 SFKRS, SFPOG, POROCANJEBPD, RBBREZAKONTACIJE, USRPOG, SFORGPOG, SFBNT, SFBNTTT, EMPTYGOT, PRKPENDING, SFTAC, TXTNSL)
VALUES (100, 2, 2, 10, 'N', 'PO1-2025/1', '1000001', 'HORVAT MARKO', TO_DATE('01/02/2025','mm/dd/yyyy'), 1000, 'D', 'D', 'D', 'D',
        'P', 'T', 'D', 'D', 'POSLOVALNICA', 2, 1, 2, 'D', 'N', 'C', 'Cankarjeva 10
1000 Ljubljana');
INSERT INTO POG (IDPOG, SFOSBPOG, SFORG, SFOSB, SFDJV, KRT, KRTKDD, NZV, DANPOG, SFRCN, PTFVP, PTFGOT, POGDMC, POGTT,
                 SFKRS, SFPOG, POROCANJEBPD, RBBREZAKONTACIJE, USRPOG, SFORGPOG, SFBNT, EMPTYGOT, PRKPENDING, SFTAC, TXTNSL)
VALUES (101, 2, 2, 11, 'N', 'PO1-2025/2', '1000002', 'ZUPAN PETRA', TO_DATE('01/02/2025','mm/dd/yyyy'), 1001, 'D', 'D', 'D', 'N',
        'P', 'T', 'D', 'D', 'POSLOVALNICA', 2, 1, 'D', 'N', 'C', 'Prešernova 5
2000 Maribor');
INSERT INTO POG (IDPOG, SFOSBPOG, SFORG, SFOSB, SFDJV, KRT, KRTKDD, NZV, DANPOG, SFRCN, PTFVP, PTFGOT, POGDMC, POGTT,
                 SFKRS, SFPOG, POROCANJEBPD, RBBREZAKONTACIJE, USRPOG, SFORGPOG, SFBNT, EMPTYGOT, PRKPENDING, SFTAC, TXTNSL)
VALUES (102, 2, 2, 12, 'N', 'PO1-2025/3', '1000003', 'DEMO TRGOVINA D.O.O.', TO_DATE('01/02/2025','mm/dd/yyyy'), 1002, 'D', 'D', 'D', 'N',
        'P', 'T', 'D', 'D', 'POSLOVALNICA', 2, 1, 'D', 'N', 'C', 'Dunajska cesta 100
1000 Ljubljana');

INSERT INTO POGBON (IDPOGBON, IDPOG, SFTYPE, SFBNT, VELJAOD, AKT) VALUES (1, 100, 'D', 1, TO_DATE('01/02/2025','mm/dd/yyyy'), 'D');
INSERT INTO POGBON (IDPOGBON, IDPOG, SFTYPE, SFBNT, VELJAOD, AKT) VALUES (2, 100, 'T', 2, TO_DATE('01/02/2025','mm/dd/yyyy'), 'D');
INSERT INTO POGBON (IDPOGBON, IDPOG, SFTYPE, SFBNT, VELJAOD, AKT) VALUES (3, 101, 'D', 1, TO_DATE('01/02/2025','mm/dd/yyyy'), 'D');
INSERT INTO POGBON (IDPOGBON, IDPOG, SFTYPE, SFBNT, VELJAOD, AKT) VALUES (4, 102, 'D', 1, TO_DATE('01/02/2025','mm/dd/yyyy'), 'D');

INSERT INTO POS (IDPOS, IDPOG, SFPOS, DAN) VALUES (1, 100, 'N', TO_DATE('01/02/2025','mm/dd/yyyy'));
INSERT INTO POS (IDPOS, IDPOG, SFPOS, DAN) VALUES (2, 100, 'R', TO_DATE('01/02/2025','mm/dd/yyyy'));
INSERT INTO POS (IDPOS, IDPOG, SFPOS, DAN) VALUES (3, 101, 'N', TO_DATE('01/02/2025','mm/dd/yyyy'));
INSERT INTO POS (IDPOS, IDPOG, SFPOS, DAN) VALUES (4, 101, 'R', TO_DATE('01/02/2025','mm/dd/yyyy'));
INSERT INTO POS (IDPOS, IDPOG, SFPOS, DAN) VALUES (5, 102, 'N', TO_DATE('01/02/2025','mm/dd/yyyy'));
INSERT INTO POS (IDPOS, IDPOG, SFPOS, DAN) VALUES (6, 102, 'R', TO_DATE('01/02/2025','mm/dd/yyyy'));

INSERT INTO RCN (SFRCN, IDPOG, SFOSB, SFOSBBNK, SFRCV, RCN, IBAN, AKT, DANOTV, SFORG, OSBIME, SFVLT)
VALUES (1000, 100, 10, 3, 'Q', '020100012345678', 'SI56', 'D', TO_DATE('01/02/2025','mm/dd/yyyy'), 2, 'HORVAT MARKO', 'E');
INSERT INTO RCN (SFRCN, IDPOG, SFOSB, SFOSBBNK, SFRCV, RCN, IBAN, AKT, DANOTV, SFORG, OSBIME, SFVLT)
VALUES (1001, 101, 11, 3, 'Q', '020100087654321', 'SI56', 'D', TO_DATE('01/02/2025','mm/dd/yyyy'), 2, 'ZUPAN PETRA', 'E');
INSERT INTO RCN (SFRCN, IDPOG, SFOSB, SFOSBBNK, SFRCV, RCN, IBAN, AKT, DANOTV, SFORG, OSBIME, SFVLT)
VALUES (1002, 102, 12, 3, 'Q', '020100055555555', 'SI56', 'D', TO_DATE('01/02/2025','mm/dd/yyyy'), 2, 'DEMO TRGOVINA', 'E');

INSERT INTO KATOSB (KATOSBID, SFOSB, IDPOG, SFCFI, SFPRO, SFPRI, DANOD, DANDO)
VALUES (KATOSB_KATOSBID_SEQ.NEXTVAL, 10, NULL, NULL, 'N', 'N', TO_DATE('01/02/2025','mm/dd/yyyy'), NULL);
INSERT INTO KATOSB (KATOSBID, SFOSB, IDPOG, SFCFI, SFPRO, SFPRI, DANOD, DANDO)
VALUES (KATOSB_KATOSBID_SEQ.NEXTVAL, 11, NULL, NULL, 'N', 'N', TO_DATE('01/02/2025','mm/dd/yyyy'), NULL);
INSERT INTO KATOSB (KATOSBID, SFOSB, IDPOG, SFCFI, SFPRO, SFPRI, DANOD, DANDO)
VALUES (KATOSB_KATOSBID_SEQ.NEXTVAL, 12, NULL, NULL, 'P', 'N', TO_DATE('01/02/2025','mm/dd/yyyy'), NULL);

-- Holdings: an accounting period, a movement kind, 100 shares of DFAR and 10 000 EUR of cash
-- for the first client, 50 shares of DENG for the second.
INSERT INTO OBD (IDOBD, DAN) VALUES (1, TO_DATE('01/01/2025','mm/dd/yyyy'));
INSERT INTO SFDOG (SFDOG, NZV, SFPDG, SFDJV, SFFIS, DVK, DVKCEN, AKT) VALUES (1, 'Začetno stanje', 'Z', 'N', 'P', 0, 'N', 'D');
INSERT INTO SFDOG (SFDOG, NZV, SFPDG, SFDJV, SFFIS, DVK, DVKCEN, AKT) VALUES (2, 'Polog denarja', 'Z', 'N', 'G', 0, 'N', 'D');
INSERT INTO DOG (IDDOG, IDPOG, IDOBD, SFDJV, SFFIS, SFPDG, SFDOG, DAN, ZPD, DANKNZ, SFVP, SFGLVENT, SFVLT, SFVLN,
                 LOT, VP, REZ, TCJVLT, GLVTCJ, GLVVLT, OBRVLT, REVVLT, GOT, OBV, TER, ZLZ, SFZRR, SFVPGOT)
VALUES (DOG_IDDOG_SEQ.NEXTVAL, 100, 1, 'N', 'P', 'Z', 1, TO_DATE('01/02/2025','mm/dd/yyyy'), TO_DATE('01/02/2025','mm/dd/yyyy'),
        TO_DATE('01/02/2025','mm/dd/yyyy'), 101, 'E', 'E', '0', 100, 100, 0, 1, 120.00, 120.00, 0, 0, 0, 0, 0, 0, '7', 900);
INSERT INTO DOG (IDDOG, IDPOG, IDOBD, SFDJV, SFFIS, SFPDG, SFDOG, DAN, ZPD, DANKNZ, SFVP, SFGLVENT, SFVLT, SFVLN,
                 LOT, VP, REZ, TCJVLT, GLVTCJ, GLVVLT, OBRVLT, REVVLT, GOT, OBV, TER, ZLZ, SFZRR, SFVPGOT)
VALUES (DOG_IDDOG_SEQ.NEXTVAL, 100, 1, 'N', 'G', 'Z', 2, TO_DATE('01/02/2025','mm/dd/yyyy'), TO_DATE('01/02/2025','mm/dd/yyyy'),
        TO_DATE('01/02/2025','mm/dd/yyyy'), 900, 'E', 'E', '0', 0, 0, 0, 1, 1, 1, 0, 0, 10000, 0, 0, 0, '7', 900);
INSERT INTO DOG (IDDOG, IDPOG, IDOBD, SFDJV, SFFIS, SFPDG, SFDOG, DAN, ZPD, DANKNZ, SFVP, SFGLVENT, SFVLT, SFVLN,
                 LOT, VP, REZ, TCJVLT, GLVTCJ, GLVVLT, OBRVLT, REVVLT, GOT, OBV, TER, ZLZ, SFZRR, SFVPGOT)
VALUES (DOG_IDDOG_SEQ.NEXTVAL, 101, 1, 'N', 'P', 'Z', 1, TO_DATE('01/02/2025','mm/dd/yyyy'), TO_DATE('01/02/2025','mm/dd/yyyy'),
        TO_DATE('01/02/2025','mm/dd/yyyy'), 102, 'E', 'E', '0', 50, 50, 0, 1, 18.00, 18.00, 0, 0, 0, 0, 0, 0, '7', 900);

-- Identifier row: the next keys follow the demo rows.
UPDATE ID SET SFOSB = 100, IDPOG = 200, SFRCN = 2000, IDPOS = 100, IDPOGBON = 100 WHERE ID = 1;
