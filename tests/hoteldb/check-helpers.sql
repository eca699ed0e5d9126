/*
  Assertions for the hotel database checks. Each raises HOTELDB_CHECK with
  the name of the check and both values when they differ, which makes isql
  (run with -bail) stop with a non-zero exit code.
*/

SET SQL DIALECT 1;

CREATE EXCEPTION HOTELDB_CHECK 'hotel database check failed';
COMMIT;

SET TERM ^ ;

/* Texts; null equals only null. */
CREATE PROCEDURE CHECK_EQ (IName VARCHAR(200), IGot VARCHAR(2000), IExpected VARCHAR(2000))
AS
BEGIN
  IF (IGot IS DISTINCT FROM IExpected) THEN
    EXCEPTION HOTELDB_CHECK IName
      || ': got ' || COALESCE('[' || IGot || ']', 'null')
      || ', expected ' || COALESCE('[' || IExpected || ']', 'null');
END^

/* Numbers, to the hundredth of a heller; null equals only null. */
CREATE PROCEDURE CHECK_NUM (IName VARCHAR(200), IGot DOUBLE PRECISION, IExpected DOUBLE PRECISION)
AS
BEGIN
  IF (IGot IS NULL AND IExpected IS NULL) THEN
    EXIT;
  IF (IGot IS NULL OR IExpected IS NULL OR ABS(IGot - IExpected) > 0.0001) THEN
    EXCEPTION HOTELDB_CHECK IName
      || ': got ' || COALESCE(CAST(IGot AS VARCHAR(40)), 'null')
      || ', expected ' || COALESCE(CAST(IExpected AS VARCHAR(40)), 'null');
END^

CREATE PROCEDURE CHECK_TRUE (IName VARCHAR(200), ICondition SMALLINT)
AS
BEGIN
  IF (ICondition IS DISTINCT FROM 1) THEN
    EXCEPTION HOTELDB_CHECK IName || ': condition does not hold';
END^

/* Runs a query of one column and compares its rows, joined by commas in the
   order the query gives, with the expected text ('' for no rows). */
CREATE PROCEDURE CHECK_LIST (IName VARCHAR(200), ISql VARCHAR(4000), IExpected VARCHAR(4000))
AS
  DECLARE AValue VARCHAR(1000);
  DECLARE AGot VARCHAR(4000);
BEGIN
  FOR EXECUTE STATEMENT ISql INTO :AValue DO
    AGot = COALESCE(AGot || ',', '') || COALESCE(AValue, 'null');
  EXECUTE PROCEDURE CHECK_EQ(IName, COALESCE(AGot, ''), IExpected);
END^

/* A date as d.m.yyyy, for readable expectations. */
CREATE FUNCTION T_DATE (IDatum TIMESTAMP) RETURNS VARCHAR(12)
AS
BEGIN
  IF (IDatum IS NULL) THEN
    RETURN 'null';
  RETURN EXTRACT(DAY FROM IDatum) || '.' || EXTRACT(MONTH FROM IDatum) || '.' || EXTRACT(YEAR FROM IDatum);
END^

SET TERM ; ^
COMMIT;
