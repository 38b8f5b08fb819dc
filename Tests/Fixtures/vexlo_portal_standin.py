'''A desktop portal stand-in for the screen caster's tests: a python3-dbusmock
template that owns org.freedesktop.portal.Desktop on a private session bus.

It offers the ScreenCast interface with the properties the test gives,
answers CreateSession, SelectSources and Start with request paths
/org/freedesktop/portal/desktop/request/<sender>/<token> and sends each
request's Response after its reply, with the code and results the test
scripted (SetResponse), or none (SetSilent); StopOn makes a CreateSession
stop the process unanswered; FailOn makes a method answer with an error of
the given message (CreateSession, or Close of the sessions made after). Sessions are objects of their own with Close, and
emit Closed through the mock interface's EmitSignal. OpenPipeWireRemote
hands out a socket connected to the PipeWire daemon of $XDG_RUNTIME_DIR.
Every call is in the mock's call log (GetCalls).

Parameters (JSON): "source_types", "cursor_modes" (unsigned), "node_id" (the
default stream's node), "width" and "height" (its "size").
'''

import os
import signal
import socket

import dbus
import dbus.service
from gi.repository import GLib

from dbusmock import MOCK_IFACE, mockobject

BUS_NAME = 'org.freedesktop.portal.Desktop'
MAIN_OBJ = '/org/freedesktop/portal/desktop'
MAIN_IFACE = 'org.freedesktop.portal.ScreenCast'
REQUEST_IFACE = 'org.freedesktop.portal.Request'
SESSION_IFACE = 'org.freedesktop.portal.Session'
SYSTEM_BUS = False

_token_counter = [0]


def load(mock, parameters):
    mock.AddProperties(MAIN_IFACE, {
        'AvailableSourceTypes': dbus.UInt32(parameters.get('source_types', 3)),
        'AvailableCursorModes': dbus.UInt32(parameters.get('cursor_modes', 7)),
        'version': dbus.UInt32(4),
    })
    size = dbus.Struct((dbus.Int32(parameters.get('width', 640)), dbus.Int32(parameters.get('height', 480))),
                       signature='ii', variant_level=1)
    stream = dbus.Struct((dbus.UInt32(parameters.get('node_id', 0)),
                          dbus.Dictionary({'size': size}, signature='sv')), signature='ua{sv}')
    mock.standin_responses = {
        'CreateSession': None,  # filled in with the session's handle
        'SelectSources': (0, dbus.Dictionary({}, signature='sv')),
        'Start': (0, dbus.Dictionary({'streams': dbus.Array([stream], signature='(ua{sv})', variant_level=1)},
                                     signature='sv')),
    }
    mock.standin_silent = set()
    mock.standin_stop_on = set()
    mock.standin_fail_on = {}
    mock.standin_last_session = ''
    mock.standin_last_request = ''


def _escape(sender):
    return sender.lstrip(':').replace('.', '_')


def _token(options, key):
    token = options.get(key)
    if token:
        return str(token)
    _token_counter[0] += 1
    return 'standin%d' % _token_counter[0]


def _respond(mock, method, path, response):
    '''Sends the Response of a request once the method's reply has gone.'''
    if path not in mockobject.objects:
        mock.AddObject(path, REQUEST_IFACE, {}, [])
    if method in mock.standin_silent:
        return
    code, results = response

    def emit():
        mockobject.objects[path].EmitSignal(REQUEST_IFACE, 'Response', 'ua{sv}', [dbus.UInt32(code), results])
        return False

    GLib.idle_add(emit)


def _check_session(session):
    if str(session) not in mockobject.objects:
        raise dbus.exceptions.DBusException('Invalid session', name='org.freedesktop.portal.Error.InvalidArgument')


def _fail_if_asked(mock, method):
    message = mock.standin_fail_on.get(method)
    if message is not None:
        raise dbus.exceptions.DBusException(message, name='org.freedesktop.portal.Error.Failed')


def _request_path(mock, sender, options):
    mock.standin_last_request = '%s/request/%s/%s' % (MAIN_OBJ, _escape(sender), _token(options, 'handle_token'))
    return mock.standin_last_request


@dbus.service.method(MAIN_IFACE, in_signature='a{sv}', out_signature='o', sender_keyword='sender')
def CreateSession(self, options, sender=None):
    if 'CreateSession' in self.standin_stop_on:
        # Stops this process with the call unanswered (SIGCONT resumes it).
        os.kill(os.getpid(), signal.SIGSTOP)
    _fail_if_asked(self, 'CreateSession')
    path = _request_path(self, sender, options)
    session = '%s/session/%s/%s' % (MAIN_OBJ, _escape(sender), _token(options, 'session_handle_token'))
    if session not in mockobject.objects:
        close = ''
        if 'Close' in self.standin_fail_on:
            close = 'raise dbus.exceptions.DBusException(%r, name="org.freedesktop.portal.Error.Failed")' % (
                self.standin_fail_on['Close'])
        self.AddObject(session, SESSION_IFACE, {}, [('Close', '', '', close)])
    self.standin_last_session = session
    response = self.standin_responses['CreateSession']
    if response is None:
        response = (0, dbus.Dictionary({'session_handle': dbus.String(session, variant_level=1)}, signature='sv'))
    _respond(self, 'CreateSession', path, response)
    return dbus.ObjectPath(path)


@dbus.service.method(MAIN_IFACE, in_signature='oa{sv}', out_signature='o', sender_keyword='sender')
def SelectSources(self, session, options, sender=None):
    _check_session(session)
    path = _request_path(self, sender, options)
    _respond(self, 'SelectSources', path, self.standin_responses['SelectSources'])
    return dbus.ObjectPath(path)


@dbus.service.method(MAIN_IFACE, in_signature='osa{sv}', out_signature='o', sender_keyword='sender')
def Start(self, session, parent_window, options, sender=None):
    _check_session(session)
    path = _request_path(self, sender, options)
    _respond(self, 'Start', path, self.standin_responses['Start'])
    return dbus.ObjectPath(path)


@dbus.service.method(MAIN_IFACE, in_signature='oa{sv}', out_signature='h')
def OpenPipeWireRemote(self, session, options):
    _check_session(session)
    remote = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    remote.connect(os.path.join(os.environ['XDG_RUNTIME_DIR'], 'pipewire-0'))
    fd = dbus.types.UnixFd(remote.fileno())
    remote.close()
    return fd


@dbus.service.method(MOCK_IFACE, in_signature='sua{sv}', out_signature='')
def SetResponse(self, method, code, results):
    '''The Response the next requests of the method get.'''
    self.standin_responses[method] = (dbus.UInt32(code), dbus.Dictionary(results, signature='sv'))


@dbus.service.method(MOCK_IFACE, in_signature='sb', out_signature='')
def SetSilent(self, method, silent):
    '''Requests of the method get no Response while silent.'''
    if silent:
        self.standin_silent.add(method)
    else:
        self.standin_silent.discard(method)


@dbus.service.method(MOCK_IFACE, in_signature='s', out_signature='')
def StopOn(self, method):
    '''The next call of the method stops the stand-in before it answers.'''
    self.standin_stop_on.add(method)


@dbus.service.method(MOCK_IFACE, in_signature='ss', out_signature='')
def FailOn(self, method, message):
    '''The next calls of the method answer with an error of this message.'''
    self.standin_fail_on[method] = message


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='s')
def LastSession(self):
    return self.standin_last_session


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='s')
def LastRequest(self):
    return self.standin_last_request
