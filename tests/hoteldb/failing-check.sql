/* A check that must fail: proves that a failing check stops the run. */
SET SQL DIALECT 1;
EXECUTE PROCEDURE CHECK_EQ('deliberate mismatch', 'got', 'expected');
