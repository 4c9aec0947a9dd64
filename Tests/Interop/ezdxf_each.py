"""The loop of the ezdxf readers that take many files: a line "FILE <path>" before what each file
gives, "READ-ERROR <why>" for a file ezdxf refuses."""
import ezdxf


def report_each(paths, report):
    """Calls report(doc) for each file ezdxf reads; returns the exit status, 1 when one was refused."""
    status = 0
    for path in paths:
        print("FILE %s" % path)
        try:
            doc = ezdxf.readfile(path)
        except Exception as e:  # the reader's own errors: the file is not taken
            print("READ-ERROR %s" % e)
            status = 1
            continue
        report(doc)
    return status
