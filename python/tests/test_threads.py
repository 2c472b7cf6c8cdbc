"""Several threads at once: the module lets other threads run during long
work, and one thread's failures (and their boxes) never land in another's."""
import threading

import vopack

TEXT = b"threads share one process-wide message box back end\n" * 20000


def test_threads_reading_failing_and_compressing_at_once(makepack, quiet):
    good = makepack((b"A.TXT", vopack.compress(TEXT), len(TEXT), 1), name="good.pak")
    bad = makepack((b"A.TXT", b"abc", None, 0, "badcrc"), name="bad.pak")
    failures = []

    def work(kind):
        try:
            for _ in range(10):
                if kind == "read":
                    with vopack.Pack(good) as pack:
                        assert pack.read("A.TXT") == TEXT
                elif kind == "fail":
                    with vopack.Pack(bad, check="each") as pack:
                        try:
                            pack.read("A.TXT")
                            raise AssertionError("a damaged member was read")
                        except vopack.Error as error:
                            assert error.result == "prCrcMismatch" and "CRCｴﾗｰ" in error.box
                else:
                    assert vopack.decompress(vopack.compress(TEXT), len(TEXT)) == TEXT
        except BaseException as error:  # noqa: B902 - reported by the main thread
            failures.append(error)

    threads = [threading.Thread(target=work, args=(kind,)) for kind in ("read", "fail", "codec") * 2]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert failures == []
