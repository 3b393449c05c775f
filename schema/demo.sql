-- Demo data set (loaded only on request).
SELECT 1 FROM DUAL;
