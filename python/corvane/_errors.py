"""The exceptions of corvane (raised by the extension as well)."""


class ProblemError(ValueError):
    """An error in the input of a water or a table: corvane's error number (error_no) and
    its message (message), as corvane gives them for the same problem file."""

    def __init__(self, error_no, message):
        super().__init__(error_no, message)
        self.error_no = error_no
        self.message = message

    def __str__(self):
        return "corvane error %d: %s" % (self.error_no, self.message)


class DatabaseError(OSError):
    """A database folder that cannot be used: none found, a file missing or damaged."""
