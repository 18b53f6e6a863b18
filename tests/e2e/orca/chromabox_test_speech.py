# SPDX-License-Identifier: MIT
"""A speech server for Orca that speaks nothing and writes each utterance as one line to the file
named by CHROMABOX_SPEECH_LOG: what a user would hear, in order, without a synthesiser or a
speech daemon."""

import os

from orca import speechserver


def _write(kind, text):
    with open(os.environ["CHROMABOX_SPEECH_LOG"], "a", encoding="utf-8") as log:
        log.write(f"{kind}\t{text}\n")


class SpeechServer(speechserver.SpeechServer):
    _instance = None

    @staticmethod
    def getFactoryName():
        return "Chromabox test speech"

    @staticmethod
    def getSpeechServers():
        return [SpeechServer._get()]

    @staticmethod
    def getSpeechServer(info=None):
        return SpeechServer._get()

    @staticmethod
    def shutdownActiveServers():
        SpeechServer._instance = None

    @staticmethod
    def _get():
        if SpeechServer._instance is None:
            SpeechServer._instance = SpeechServer()
        return SpeechServer._instance

    def getInfo(self):
        return [self.getFactoryName(), "log"]

    def getVoiceFamilies(self):
        return []

    def speak(self, text=None, acss=None, interrupt=True):
        if text:
            _write("speak", text)

    def speakCharacter(self, character, acss=None):
        _write("char", character)

    def speakKeyEvent(self, event, acss=None):
        _write("key", event.getKeyName())

    def sayAll(self, utteranceIterator, progressCallback):
        for context, acss in utteranceIterator:
            _write("speak", context.utterance)

    def stop(self):
        pass

    def shutdown(self):
        pass

    def reset(self, text=None, acss=None):
        pass
