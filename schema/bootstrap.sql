-- Bootstrap rows of a new database: the settings row and keys, the identifier row, the
-- sequence map, the order-book counter, the right names, the head-office unit and the
-- administrator with his rights. Parameters bound by the installer: :USR (administrator's user
-- name), :GSL (Argon2id hash of the initial password), :INSTALLED (now), :VERSION (schema
-- version).

-- Settings row. Password policy: at least 8 characters, case-sensitive passwords, validity
-- 90 days; an empty DANSPRGSL counts as long ago, so a user without it (the administrator
-- below) must change the password at the first login.
INSERT INTO INI (IDINI, MINGSL, SPRGSLDNI, MINUSRLEN, SFVLNF, SFVLNP, SFORG, GSLCASESENS,
                 USRCASESENS, GSLOBVLOWER, GSLOBVUPPER, GSLOBVZNAKI, GSLOBVCIFRE, OSBDOKSTDNI)
VALUES (1, 8, 90, 0, '0', '0', 1, 'D', 'N', 'N', 'N', 'N', 'N', 0);

-- Settings keys with their defaults: flags "N", numbers 0, texts empty.
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('Racuni_36573', 'N');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('Racuni_36573_BrezMenjave', 'N');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('VprasalnikOpozorilo_36841', 'N');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('VprasalnikOpozorilo_36841_IdVprInv', '0');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('SfVpDodatno_37089', 'N');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('Xetra17', 'N');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('Xetra17_KontrolaLeiStMesPred', '0');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('VprasalnikVeljavnostMesecev', '0');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('VprasalnikVeljavnostDejavnosti', '');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('MiFID_KontrolaProfila', 'N');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('Poslovalnica01_36920', 'N');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('VprasalnikKontrolaProf', 'N');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('DeaktivacijaZakZast_37567', 'N');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('PogNepDok_39795', 'N');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('ZDBK_CBS_40251', 'N');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('ExAnte_40297', 'N');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('XetraT7_SfTrgSIENTER', '0');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('XetraT7_80', 'N');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('PortalNovoVrednotenje', 'N');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('PortalTecajnica_v2', 'N');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('DTVO', 'N');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('HasKpnPtf', 'N');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('ObrObrDanMinusEna', 'N');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('KpnUpostevajIndex0', 'N');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('BntTTEnabled', 'N');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('OznakaClana', '');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('RCN4443', 'N');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('PoslovalniceNoviObrasci', 'N');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('NovoStevilcenjeKnjigeNarocil', 'N');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('IzvorPogodbe', 'N');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('IzvorPogodbeDefault', '');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('ZDBK_SoglasjeSolvante', '');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('ZDBK_SfPogSrcSolvanta', '');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('NoSfSgsBntCheck', 'N');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('DefSfPri', 'N');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('DefSfPro', 'N');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('PoslovalnicaOtvTrg_35793', 'N');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('SfPogHramba_35982', '');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('SfPogPosredovanje_35982', '');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('DavIzjava_VrsteSklada', '');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('BntPvzFix_40159', 'N');
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('PreverjanjeSoglasja', 'N');
-- The kind of the clients' transaction accounts; every account this system creates is of
-- kind "Q", and the contract's account lists show only accounts of this kind.
INSERT INTO INISET (KLJUC, VREDNOST) VALUES ('SfRcv_TRR', 'Q');

-- The identifier row; SFOSB starts after the administrator's person row.
INSERT INTO ID (ID, SFOSB) VALUES (1, 1);

-- Identifier names that draw from a database sequence.
INSERT INTO KIVSEQ (IDNAME, SEQNAME) VALUES ('ID_VPRASALNIK', 'OSB_VPRASALNIK_SEQ');
INSERT INTO KIVSEQ (IDNAME, SEQNAME) VALUES ('ID_OVR_REZULTAT', 'OSB_VPRASALNIK_REZULTAT_SEQ');
-- The questionnaire's question and answer rows take their keys through the same map.
INSERT INTO KIVSEQ (IDNAME, SEQNAME) VALUES ('ID_OSB_VPRASANJE', 'OSB_VPRASANJE_SEQ');
INSERT INTO KIVSEQ (IDNAME, SEQNAME) VALUES ('ID_OSB_ODGOVORI', 'OSB_ODGOVORI_SEQ');

-- The order-book number counter (type "N", book "K").
INSERT INTO ST (SFST, SFKNG, ST) VALUES ('N', 'K', 0);

-- Rights the system checks, with their names.
INSERT INTO SFRGT (SFRGT, NZV) VALUES ('061', 'Prijava v aplikacijo centrale');
INSERT INTO SFRGT (SFRGT, NZV) VALUES ('063', 'Prijava v aplikacijo poslovalnice');
INSERT INTO SFRGT (SFRGT, NZV) VALUES ('064', 'Takojšnja obdelava nakupnih naročil');
INSERT INTO SFRGT (SFRGT, NZV) VALUES ('221', 'Vnos cene po preudarku');
INSERT INTO SFRGT (SFRGT, NZV) VALUES ('232', 'Pregled stanja stranke');

-- The head office and the administrator's person row.
INSERT INTO ORG (SFORG, KRT, NZV) VALUES (1, 'CE', 'Centrala');
INSERT INTO OSB (SFOSB, NZV, IME, SFSOS, SFDRZ, AKT) VALUES (1, 'ADMINISTRATOR', '', 'F', 'S', 'D');

-- The administrator: active, no password change date yet, both applications.
INSERT INTO USR (USR, SFOSB, SFORG, GSL, GSLNAP, AKT) VALUES (:USR, 1, 1, :GSL, 0, 'D');
INSERT INTO RGT (IDRGT, USR, SFRGT) VALUES (1, :USR, '061');
INSERT INTO RGT (IDRGT, USR, SFRGT) VALUES (2, :USR, '063');
INSERT INTO RGT (IDRGT, USR, SFRGT) VALUES (3, :USR, '064');
INSERT INTO RGT (IDRGT, USR, SFRGT) VALUES (4, :USR, '221');
INSERT INTO RGT (IDRGT, USR, SFRGT) VALUES (5, :USR, '232');

-- The marker of an installed schema, last.
INSERT INTO RADOD_SCHEMA (VERSION, INSTALLED, DEMO) VALUES (:VERSION, :INSTALLED, 'N');
