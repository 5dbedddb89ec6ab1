# SPDX-License-Identifier: GPL-3.0-or-later
"""The kez.amplifier collection's module, run by ansible-playbook against a simulated unit
on loopback, as a site host runs it against a real one."""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
COLLECTIONS = os.path.join(HERE, '..', '..', 'ansible')
ARGS = None


class SimulatedUnit:
    """kez-unit-sim on a free loopback port, logging every line it receives."""

    def __init__(self, folder, *faults):
        self.log = os.path.join(folder, 'unit.log')
        self.process = subprocess.Popen(
            [ARGS.sim, '--port', '0', '--template', '16', '--log', self.log, *faults],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        first = self.process.stdout.readline().split()
        if first[:1] != ['port']:
            raise RuntimeError('kez-unit-sim did not start')
        self.unit = 'telnet:127.0.0.1:' + first[1]

    def received(self):
        """Every line the unit received."""
        if not os.path.exists(self.log):
            return []
        with open(self.log, encoding='latin-1') as log:
            return log.read().split()

    def sent(self):
        """The lines the unit received, less those that only read it (the handshake and
        the request for its configuration)."""
        return [line for line in self.received() if line not in ('[]', '[QXSB]')]

    def reads(self):
        """How many times the unit was asked for its configuration."""
        return self.received().count('[QXSB]')

    def stop(self):
        self.process.terminate()
        self.process.wait()
        self.process.stdout.close()


class CollectionTest(unittest.TestCase):

    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.unit = SimulatedUnit(self.folder)
        self.addCleanup(shutil.rmtree, self.folder)
        self.addCleanup(self.unit.stop)

    def site_file(self, zone3_volume):
        """The KEZ-16 template with zone 3 at `zone3_volume` dB."""
        template = subprocess.run([ARGS.kezctl, 'template', '16'], check=True,
                                  capture_output=True).stdout
        path = os.path.join(self.folder, 'site%d.kez' % zone3_volume)
        with open(path, 'wb') as site:
            site.write(template.replace(b'[VO3R-12]', b'[VO3R%d]' % zone3_volume))
        return path

    def play(self, arguments, *options):
        """Runs one task of the module with `arguments`; returns its result and whether it
        failed."""
        out = os.path.join(self.folder, 'result.json')
        task = dict(arguments, kezctl=ARGS.kezctl)
        playbook = [{'hosts': 'localhost', 'gather_facts': False, 'tasks': [
            {'name': 'amplifier', 'kez.amplifier.config': task, 'register': 'result',
             'ignore_errors': True},
            {'name': 'result', 'ansible.builtin.copy': {'content': '{{ result | to_json }}',
                                                        'dest': out},
             'check_mode': False, 'diff': False}]}]
        path = os.path.join(self.folder, 'play.yml')
        with open(path, 'w') as playbook_file:
            json.dump(playbook, playbook_file)  # JSON is YAML
        environment = dict(os.environ,
                           ANSIBLE_COLLECTIONS_PATH=COLLECTIONS,
                           ANSIBLE_LOCAL_TEMP=os.path.join(self.folder, 'tmp'),
                           ANSIBLE_HOME=os.path.join(self.folder, 'home'),
                           ANSIBLE_NOCOLOR='1')
        run = subprocess.run(['ansible-playbook', '-i', 'localhost,', '-c', 'local',
                              '-e', 'ansible_python_interpreter=/usr/bin/python3', path,
                              *options], capture_output=True, text=True, env=environment,
                             stdin=subprocess.DEVNULL)
        if not os.path.exists(out):
            self.fail('ansible-playbook said: ' + run.stdout + run.stderr)
        with open(out) as result_file:
            result = json.load(result_file)
        os.remove(out)
        return result, bool(result.get('failed'))

    def test_documentation_renders(self):
        run = subprocess.run(['ansible-doc', 'kez.amplifier.config'], capture_output=True,
                             text=True, env=dict(os.environ, ANSIBLE_COLLECTIONS_PATH=COLLECTIONS,
                                                 ANSIBLE_NOCOLOR='1', PAGER='cat'),
                             stdin=subprocess.DEVNULL)
        self.assertEqual(run.returncode, 0, run.stderr)
        for part in ('telnet:HOST[:PORT]', 'backup_options', 'dir_path', 'backup_dir',
                     'gathered', 'EXAMPLES', 'RETURN'):
            self.assertIn(part, run.stdout)

    def test_replaced_changes_once_then_not(self):
        site = self.site_file(-30)
        result, failed = self.play({'unit': self.unit.unit, 'src': site})
        self.assertFalse(failed, result)
        self.assertTrue(result['changed'])
        self.assertEqual(result['commands'], ['[VO3R-30]'])
        self.assertEqual(result['differences'], [{'section': 'zones', 'number': 3,
                                                  'field': 'volume', 'before': -12,
                                                  'after': -30}])
        self.assertEqual(self.unit.sent(), ['[VO3R-30]'])
        result, failed = self.play({'unit': self.unit.unit, 'src': site})
        self.assertFalse(failed, result)
        self.assertFalse(result['changed'])
        self.assertEqual(result['commands'], [])
        self.assertEqual(result['differences'], [])

    def test_check_mode_sends_nothing_and_diff_shows_the_change(self):
        result, failed = self.play({'unit': self.unit.unit, 'src': self.site_file(-30)},
                                   '--check', '--diff')
        self.assertFalse(failed, result)
        self.assertTrue(result['changed'])
        self.assertEqual(result['commands'], ['[VO3R-30]'])
        self.assertIn('[VO3R-12]', result['diff']['before'])
        self.assertIn('[VO3R-30]', result['diff']['after'])
        self.assertEqual(self.unit.sent(), [])

    def test_a_loud_rise_goes_up_in_steps(self):
        result, failed = self.play({'unit': self.unit.unit, 'src': self.site_file(0)})
        self.assertFalse(failed, result)
        self.assertEqual(result['commands'], ['[VO3R-9]', '[VO3R-6]', '[VO3R-3]', '[VO3R0]'])

    def test_backup_before_a_change(self):
        backups = os.path.join(self.folder, 'backups')
        result, failed = self.play({'unit': self.unit.unit, 'src': self.site_file(-30),
                                    'backup': True, 'backup_dir': backups})
        self.assertFalse(failed, result)
        with open(result['backup_path'], 'rb') as saved:
            self.assertIn(b'[VO3R-12]', saved.read())

    def saved(self, path):
        with open(path, 'rb') as saved:
            return saved.read()

    def assertNoTemporaryFiles(self, folder):
        """A backup's temporary file is gone, saved or not."""
        for _, _, names in os.walk(folder):
            self.assertEqual([name for name in names if name.endswith('.tmp')], [])

    STAMPED = r'localhost_config\.\d{4}-\d\d-\d\d@\d\d:\d\d:\d\d\.kez'

    def test_backup_goes_beside_the_playbook_named_after_the_host_and_time(self):
        site = self.site_file(-30)
        result, failed = self.play({'unit': self.unit.unit, 'src': site, 'backup': True})
        self.assertFalse(failed, result)
        folder, name = os.path.split(result['backup_path'])
        self.assertEqual(folder, os.path.join(self.folder, 'backup'))
        self.assertRegex(name, '^%s$' % self.STAMPED)
        # What the unit held before the change, as a file it can be given back from.
        self.assertIn(b'[VO3R-12]', self.saved(result['backup_path']))
        self.assertNotIn(b'[VO3R-30]', self.saved(result['backup_path']))
        self.assertEqual(self.unit.sent(), ['[VO3R-30]'])
        # Nothing changes the second time: nothing to keep.
        result, failed = self.play({'unit': self.unit.unit, 'src': site, 'backup': True})
        self.assertFalse(failed, result)
        self.assertNotIn('backup_path', result)
        self.assertEqual(os.listdir(folder), [name])
        self.assertNoTemporaryFiles(self.folder)

    def test_backup_options_say_where(self):
        absolute = os.path.join(self.folder, 'srv', 'kez')
        kept = os.path.join(self.folder, 'saved')
        os.mkdir(kept)
        with open(os.path.join(kept, 'harbour.kez'), 'wb') as older:
            older.write(b'[VO3R-40]\r\n')  # an older backup, replaced by the new one
        cases = [  # backup_options, the backup's folder, its name as a pattern
            ({'dir_path': 'saved', 'filename': 'harbour.kez'}, kept, r'harbour\.kez'),
            ({'dir_path': absolute}, absolute, self.STAMPED),
            ({'filename': 'harbour.kez'}, os.path.join(self.folder, 'backup'), r'harbour\.kez'),
        ]
        volume = -12  # the unit's zone 3, before each change
        for options, folder, name in cases:
            with self.subTest(backup_options=options):
                result, failed = self.play({'unit': self.unit.unit, 'backup': True,
                                            'src': self.site_file(volume - 1),
                                            'backup_options': options})
                self.assertFalse(failed, result)
                self.assertEqual(os.path.dirname(result['backup_path']), folder)
                self.assertRegex(os.path.basename(result['backup_path']), '^%s$' % name)
                self.assertIn(b'[VO3R%d]' % volume, self.saved(result['backup_path']))
                volume -= 1
        self.assertNoTemporaryFiles(self.folder)

    def test_check_mode_keeps_the_backup_and_sends_nothing(self):
        result, failed = self.play({'unit': self.unit.unit, 'src': self.site_file(-30),
                                    'backup': True}, '--check')
        self.assertFalse(failed, result)
        self.assertTrue(result['changed'])
        self.assertIn(b'[VO3R-12]', self.saved(result['backup_path']))
        self.assertEqual(self.unit.sent(), [])

    def test_a_refused_line_keeps_the_backup(self):
        """Sending that fails half way may have changed the unit: the backup is kept."""
        self.unit.stop()
        self.unit = SimulatedUnit(self.folder, '--error-on', 'VO3')
        self.addCleanup(self.unit.stop)
        result, failed = self.play({'unit': self.unit.unit, 'src': self.site_file(-30),
                                    'backup': True})
        self.assertFailedCleanly(result, failed)
        self.assertIn('refused [VO3R-30]', result['msg'])
        self.assertIn(b'[VO3R-12]', self.saved(result['backup_path']))

    def test_the_unit_is_read_once_a_task(self):
        """One reading gives the differences, the diff, the backup and the lines sent."""
        merged = {'state': 'merged', 'lines': ['[VO5R-25]']}
        cases = [  # the task's arguments, ansible-playbook's options
            ({'src': self.site_file(-30)}, []),
            ({'src': self.site_file(-31), 'backup': True}, ['--diff']),
            ({'src': self.site_file(-32), 'backup': True}, ['--check', '--diff']),
            ({'src': self.site_file(-31)}, []),  # nothing changes
            (dict(merged, backup=True), ['--diff']),
            (merged, ['--check']),
        ]
        for arguments, options in cases:
            with self.subTest(arguments=arguments, options=options):
                before = self.unit.reads()
                result, failed = self.play(dict(arguments, unit=self.unit.unit), *options)
                self.assertFalse(failed, result)
                self.assertEqual(self.unit.reads() - before, 1)

    def test_merged_lines_are_sent_once(self):
        task = {'unit': self.unit.unit, 'state': 'merged', 'lines': ['[VO5R-25]', '[NO2"Bar"]']}
        result, failed = self.play(task)
        self.assertFalse(failed, result)
        self.assertTrue(result['changed'])
        self.assertEqual(sorted(result['commands']), ['[NO2"Bar"]', '[VO5R-25]'])
        result, failed = self.play(task)
        self.assertFalse(failed, result)
        self.assertFalse(result['changed'])

    def test_merged_refuses_a_line_the_unit_does_not_take(self):
        result, failed = self.play({'unit': self.unit.unit, 'state': 'merged',
                                    'lines': ['[VO5R-25]', '[XYZ1]']})
        self.assertTrue(failed)
        self.assertIn('[XYZ1]', result['msg'])
        self.assertEqual(self.unit.sent(), [])

    def assertFailedCleanly(self, result, failed):
        """The task failed with a message of the module's own, not a Python traceback."""
        self.assertTrue(failed, result)
        self.assertNotIn('Traceback', json.dumps(result))
        self.assertNotIn('module_stderr', result)
        self.assertNotEqual(result['msg'], 'MODULE FAILURE')

    def test_merged_refuses_a_character_outside_latin_1(self):
        result, failed = self.play({'unit': self.unit.unit, 'state': 'merged',
                                    'lines': ['[VO5R-25]', '[NO2"Bar \U0001F600"]']})
        self.assertFailedCleanly(result, failed)
        self.assertEqual(result['msg'], '[NO2"Bar \U0001F600"]: holds "\U0001F600" (U+1F600), '
                         'a character outside Latin-1, which no unit takes; nothing was sent')
        self.assertEqual(self.unit.sent(), [])

    def test_a_backup_dir_it_cannot_write_fails_before_anything_is_sent(self):
        a_file = os.path.join(self.folder, 'a-file')
        with open(a_file, 'w') as out:
            out.write('not a folder\n')
        cases = [(a_file, 'not a folder'),
                 (os.path.join(a_file, 'backups'), 'Not a directory')]
        if os.geteuid() != 0:  # root writes into a folder without write bits
            read_only = os.path.join(self.folder, 'read-only')
            os.mkdir(read_only, 0o500)
            cases.append((read_only, 'Permission denied'))
        for folder, reason in cases:
            with self.subTest(backup_dir=folder):
                result, failed = self.play({'unit': self.unit.unit, 'src': self.site_file(-30),
                                            'backup': True, 'backup_dir': folder})
                self.assertFailedCleanly(result, failed)
                self.assertEqual(result['msg'], 'backup_dir %s: cannot save the backup there '
                                 '(%s); nothing was sent' % (folder, reason))
                self.assertEqual(self.unit.sent(), [])

    def test_a_backup_folder_it_cannot_write_fails_before_the_unit_is_reached(self):
        a_file = os.path.join(self.folder, 'a-file')
        with open(a_file, 'w') as out:
            out.write('not a folder\n')
        cases = [  # backup_options, the message
            ({'dir_path': a_file},
             'backup_options.dir_path %s: cannot save the backup there (not a folder); '
             'nothing was sent' % a_file),
            ({'dir_path': os.path.join(a_file, 'backups')},
             'backup_options.dir_path %s: cannot save the backup there (Not a directory); '
             'nothing was sent' % os.path.join(a_file, 'backups')),
            ({'filename': '../harbour.kez'},
             'backup_options.filename ../harbour.kez: a file name, not a path (dir_path '
             'gives the folder); nothing was sent'),
        ]
        if os.geteuid() != 0:  # root writes into a folder without write bits
            read_only = os.path.join(self.folder, 'read-only')
            os.mkdir(read_only, 0o500)
            cases.append(({'dir_path': read_only},
                          'backup_options.dir_path %s: cannot save the backup there '
                          '(Permission denied); nothing was sent' % read_only))
        for options, message in cases:
            with self.subTest(backup_options=options):
                result, failed = self.play({'unit': self.unit.unit, 'src': self.site_file(-30),
                                            'backup': True, 'backup_options': options})
                self.assertFailedCleanly(result, failed)
                self.assertEqual(result['msg'], message)
                self.assertEqual(self.unit.received(), [])
        self.assertNoTemporaryFiles(self.folder)

    def test_a_task_that_fails_leaves_no_backup_folder_behind(self):
        result, failed = self.play({'unit': 'telnet:127.0.0.1:1', 'src': self.site_file(-30),
                                    'backup': True,
                                    'backup_options': {'dir_path': 'new/backups'}})
        self.assertFailedCleanly(result, failed)
        self.assertIn('cannot connect to 127.0.0.1:1', result['msg'])
        self.assertNotIn('backup_path', result)
        self.assertFalse(os.path.exists(os.path.join(self.folder, 'new')))

    def test_gathered_reads_the_names(self):
        result, failed = self.play({'unit': self.unit.unit, 'state': 'gathered'})
        self.assertFalse(failed, result)
        self.assertFalse(result['changed'])
        self.assertEqual(result['gathered']['zones'][2]['name'], 'Zone Name 3')

    def test_an_unreachable_unit_fails_with_kezctls_words(self):
        result, failed = self.play({'unit': 'telnet:127.0.0.1:1', 'src': self.site_file(-30)})
        self.assertTrue(failed)
        self.assertEqual(result['rc'], 2)
        self.assertIn('cannot connect to 127.0.0.1:1', result['msg'])
        # Nor is a unit that kezctl would take for an option.
        result, failed = self.play({'unit': '--force', 'src': self.site_file(-30)})
        self.assertTrue(failed)
        self.assertIn('expected telnet:HOST[:PORT] or serial:DEVICE', result['msg'])


if __name__ == '__main__':
    parser = argparse.ArgumentParser()
    parser.add_argument('--kezctl', required=True)
    parser.add_argument('--sim', required=True)
    ARGS, rest = parser.parse_known_args()
    if not shutil.which('ansible-playbook'):
        print('ansible-playbook is needed (Debian package ansible-core)')
        sys.exit(77)
    unittest.main(argv=[sys.argv[0]] + rest)
