"""The tests' private CUPS scheduler (tests/e2e/private_cups_server.cpp), from Python: started with one holding
queue as the default destination; `environment` points a program at it.
"""

import subprocess


class PrivateCupsServer:
    def __init__(self, helper):
        self.process = subprocess.Popen([helper], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True)
        self.environment = {}
        for line in self.process.stdout:
            line = line.strip()
            if line == "ready":
                return
            key, _, value = line.partition("=")
            self.environment[key] = value
        raise AssertionError("private CUPS scheduler did not start: " + self.process.stderr.read())

    def _ask(self, question):
        self.process.stdin.write(question + "\n")
        self.process.stdin.flush()

    def documents(self):
        """How many documents the scheduler has taken so far."""
        self._ask("count")
        return int(self.process.stdout.readline())

    def document_paths(self):
        """The spooled documents, oldest first."""
        self._ask("documents")
        paths = []
        while (line := self.process.stdout.readline()) != "end\n":
            if not line:
                raise AssertionError("the private CUPS scheduler's helper ended: " + self.process.stderr.read())
            paths.append(line.rstrip("\n"))
        return paths

    def stop(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()
        self.process.stderr.close()
